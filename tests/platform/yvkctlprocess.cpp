/*
 * Starts the built yvkctl as a child process with its output and error streams sent to two
 * temporary files, then collects its exit status and both texts. The constructor starts it,
 * finish() waits for it and reads and removes the files, and run() does both in one go. A
 * non-negative m_pid means that the child has yet to be waited for, and the destructor kills one
 * that is still running. A separate helper looks in /proc to tell whether a process has a
 * connected Unix socket.
 */
#include "yvkctlprocess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {
std::string builtYvkctl()
{
    // Without the variable the path is relative, ./tools/yvkctl, so the tests must then run from
    // the build directory.
    const char* binaryDir = std::getenv("YVK_BINARY_DIR");
    return std::string(binaryDir ? binaryDir : ".") + "/tools/yvkctl";
}

std::string temporaryFile(const char* role)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "yvkctl-").string() + role + "-XXXXXX";
    // mkstemp writes the unique name into the string itself and creates the file, so the child can
    // later open it without O_CREAT.
    const int fd = mkstemp(&pattern[0]);
    if (fd >= 0)
        close(fd);
    return pattern;
}

std::string readAndRemove(const std::string& path)
{
    std::ostringstream content;
    content << std::ifstream(path, std::ios::binary).rdbuf();
    std::filesystem::remove(path);
    return content.str();
}

std::vector<std::string> environmentWith(const std::map<std::string, std::string>& overrides)
{
    std::vector<std::string> result;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text(*entry);
        // The name is the part before the first '='. Inherited entries that are overridden are
        // left out, so no name appears twice with two values.
        if (overrides.count(text.substr(0, text.find('='))) == 0)
            result.push_back(text);
    }
    for (const auto& item : overrides)
        result.push_back(item.first + '=' + item.second);
    return result;
}

// The pointers lead into the given strings, which must outlive the result and stay unmodified. The
// closing null marks the end of the list, as exec requires.
std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> result;
    for (std::string& s : strings)
        result.push_back(&s[0]);
    result.push_back(nullptr);
    return result;
}
} // namespace

YvkctlProcess::YvkctlProcess(const std::vector<std::string>& args,
                             const std::map<std::string, std::string>& environment)
    : m_outPath(temporaryFile("out"))
    , m_errPath(temporaryFile("err"))
{
    std::vector<std::string> argv{builtYvkctl()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> envp = environmentWith(environment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, m_outPath.c_str(), O_WRONLY | O_TRUNC, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, m_errPath.c_str(), O_WRONLY | O_TRUNC, 0);
    // Under an emulator posix_spawn may return before the child has replaced itself, while it
    // still holds copies of this process's sockets: wait for its exec, which closes this pipe.
    int execBarrier[2];
    const bool barrier = pipe2(execBarrier, O_CLOEXEC) == 0;
    if (posix_spawn(&m_pid, argv[0].c_str(), &actions, nullptr, pointers(argv).data(), pointers(envp).data()) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (barrier) {
        // The parent's own write end must be closed first, or the read below would never see the
        // end of the pipe. Nothing is ever written: the read returns once the child's copy is
        // closed too.
        close(execBarrier[1]);
        char ignored;
        while (read(execBarrier[0], &ignored, 1) < 0 && errno == EINTR) {
        }
        close(execBarrier[0]);
    }
}

YvkctlProcess::~YvkctlProcess()
{
    // With no time allowed, a child that is still running is killed at once. After an earlier
    // finish() this call does nothing.
    finish(0);
}

YvkctlProcess::Result YvkctlProcess::finish(int timeoutSeconds)
{
    Result result;
    if (m_pid < 0)
        return result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int status = 0;
    // WNOHANG returns 0 while the child runs, so the deadline is checked about every 20 ms.
    while (waitpid(m_pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
            // Marks the kill, so that the exit code becomes -1, the same as for a child ended by a
            // signal.
            status = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The child has been reaped and its number may be reused, so later calls must not wait for it
    // or signal it.
    m_pid = -1;
    result.exitCode = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = readAndRemove(m_outPath);
    result.err = readAndRemove(m_errPath);
    return result;
}

YvkctlProcess::Result YvkctlProcess::run(const std::vector<std::string>& args,
                                         const std::map<std::string, std::string>& environment)
{
    return YvkctlProcess(args, environment).finish();
}

bool holdsConnectedUnixSocket(pid_t pid)
{
    std::set<std::string> inodes;
    // Errors are swallowed on purpose: if the process has already exited, the set stays empty and
    // the answer is false.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ignored)) {
        const std::string target = std::filesystem::read_symlink(entry.path(), ignored).string();
        // Strips the 8 leading characters and the closing bracket: "socket:[12345]" has 14
        // characters, and the 5 from position 8 give "12345".
        if (target.compare(0, 8, "socket:[") == 0)
            inodes.insert(target.substr(8, target.size() - 9));
    }
    // Columns: Num RefCount Protocol Flags Type St Inode [Path]; St 03 is connected.
    std::ifstream table("/proc/net/unix");
    std::string line;
    // Drops the heading line.
    std::getline(table, line);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string num, refCount, protocol, flags, type, state, inode;
        fields >> num >> refCount >> protocol >> flags >> type >> state >> inode;
        if (state == "03" && inodes.count(inode))
            return true;
    }
    return false;
}
