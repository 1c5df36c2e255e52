#include "launchrecord.h"

#include "processentry.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// The NUL-separated lists of /proc/<pid>/cmdline and /proc/<pid>/environ.
bool readNulList(const std::string& path, std::vector<std::string>* items)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    const std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    items->clear();
    size_t begin = 0;
    while (begin < content.size()) {
        const size_t end = content.find('\0', begin);
        items->push_back(content.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
        if (end == std::string::npos)
            break;
        begin = end + 1;
    }
    return true;
}

std::vector<char*> pointersTo(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(&text[0]);
    pointers.push_back(nullptr);
    return pointers;
}

// Runs between fork and exec of a single-threaded parent.
[[noreturn]] void execInChild(const char* program, char* const argv[], char* const envp[], const char* workingDirectory,
                              int outputFd, int reportFd)
{
    setsid();
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGPIPE, SIG_DFL);
    const int devNull = open("/dev/null", O_RDONLY);
    if (devNull >= 0) {
        dup2(devNull, STDIN_FILENO);
        close(devNull);
    }
    if (outputFd >= 0) {
        dup2(outputFd, STDOUT_FILENO);
        dup2(outputFd, STDERR_FILENO);
    }
    // The launcher gets none of the guard's sockets or records.
    close_range(STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC);
    if (chdir(workingDirectory) != 0) {
        // The launcher finds its files by absolute paths; a vanished directory is no reason to fail.
    }
    execve(program, argv, envp);
    const int failure = errno;
    ssize_t ignored = write(reportFd, &failure, sizeof failure);
    (void)ignored;
    _exit(127);
}
} // namespace

bool LaunchRecord::capture(pid_t pid, LaunchRecord* record, std::string* error)
{
    LaunchRecord captured;
    if (!readProcessLink(processEntry(pid, "exe"), &captured.m_program)
        || !readNulList(processEntry(pid, "cmdline"), &captured.m_arguments) || captured.m_arguments.empty()
        || !readNulList(processEntry(pid, "environ"), &captured.m_environment)
        || !readProcessLink(processEntry(pid, "cwd"), &captured.m_workingDirectory)) {
        *error = "cannot read how process " + std::to_string(pid) + " was started from /proc";
        return false;
    }
    *record = std::move(captured);
    return true;
}

pid_t LaunchRecord::start(int outputFd, std::string* error) const
{
    if (m_program.empty()) {
        *error = "no launcher has been seen yet";
        return -1;
    }
    std::vector<std::string> arguments = m_arguments;
    std::vector<std::string> environment = m_environment;
    const std::vector<char*> argv = pointersTo(arguments);
    const std::vector<char*> envp = pointersTo(environment);
    int reportFds[2];
    if (pipe2(reportFds, O_CLOEXEC) != 0) {
        *error = std::string("pipe: ") + std::strerror(errno);
        return -1;
    }
    const pid_t child = fork();
    if (child == 0)
        execInChild(m_program.c_str(), argv.data(), envp.data(), m_workingDirectory.c_str(), outputFd, reportFds[1]);
    close(reportFds[1]);
    int failure = 0;
    // End of file without a report: the exec succeeded.
    const bool execFailed = child > 0 && read(reportFds[0], &failure, sizeof failure) == sizeof failure;
    close(reportFds[0]);
    if (child < 0 || execFailed) {
        if (execFailed)
            waitpid(child, nullptr, 0);
        *error = "cannot run " + m_program + ": " + std::strerror(child < 0 ? errno : failure);
        return -1;
    }
    return child;
}
