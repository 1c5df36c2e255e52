/*
 * Runs the installed wpa_supplicant as a child process and learns what it made of a configuration
 * from its debug output. The constructor starts it with both output streams going to one file; the
 * queries that need a result first poll that file until the interface is up, parsing failed or the
 * child ended. The outcome and the parsed bytes are then searched for in the text, so they depend
 * on the program's exact wording.
 */
#include "real_wpa_supplicant.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

const auto kSettleTimeout = std::chrono::seconds(30);
const char kParseFailure[] = "Failed to read or parse configuration";
const char kInterfaceUp[] = "Added interface lo";

// Returns the child's pid, or 0 when it could not be started. posix_spawn() does not search PATH,
// so args[0] must be a full path. The argv pointers refer to the strings in args, which outlive
// the call.
pid_t spawn(const std::vector<std::string>& args, const std::string& outputPath)
{
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    // The child truncates the file, but under an emulator posix_spawn may return before it has:
    // an output left from an earlier run must not be read as this one's.
    unlink(outputPath.c_str());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The order matters: descriptor 1 is opened on the file first, and 2 is then made a copy of
    // it, so both share one file position and do not overwrite each other.
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

std::string readFile(const std::string& path)
{
    // A file that does not exist yet reads as empty text, so polling may begin before the child
    // has created it.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// "     68 65 6c 6c 6f          hello": the first count hex pairs of a line.
void readHexPairs(const std::string& line, size_t count, std::vector<unsigned char>* bytes)
{
    // The count ends the reading before the printable column, whose text is not hex.
    std::istringstream in(line);
    std::string pair;
    for (size_t i = 0; i < count && in >> pair; ++i)
        bytes->push_back(static_cast<unsigned char>(std::stoul(pair, nullptr, 16)));
}

} // namespace

std::string RealWpaSupplicant::program(const std::string& name)
{
    for (const char* dir : { "/usr/sbin", "/sbin", "/usr/bin", "/bin" }) {
        const std::string candidate = std::string(dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::string();
}

RealWpaSupplicant::RealWpaSupplicant(const std::string& confPath, const std::string& outputPath)
    : m_outputPath(outputPath)
{
    m_pid = spawn({ program("wpa_supplicant"), "-D", "none", "-i", "lo", "-c", confPath, "-dd", "-K" },
                  outputPath);
}

RealWpaSupplicant::~RealWpaSupplicant()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
}

void RealWpaSupplicant::waitUntilSettled()
{
    // When the time runs out, m_settled stays false: callers go on with the output so far, and the
    // next call waits anew.
    const auto deadline = std::chrono::steady_clock::now() + kSettleTimeout;
    while (!m_settled && m_pid > 0 && std::chrono::steady_clock::now() < deadline) {
        const std::string text = output();
        if (text.find(kInterfaceUp) != std::string::npos || text.find(kParseFailure) != std::string::npos
            || waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_settled = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool RealWpaSupplicant::accepted()
{
    waitUntilSettled();
    const std::string text = output();
    // Both tests are needed: a child that printed nothing, or never started, shows no parse
    // failure either.
    return text.find(kParseFailure) == std::string::npos && text.find(kInterfaceUp) != std::string::npos;
}

std::string RealWpaSupplicant::output() const
{
    return readFile(m_outputPath);
}

std::vector<unsigned char> RealWpaSupplicant::parsedBytes(const std::string& label)
{
    waitUntilSettled();
    std::istringstream in(output());
    std::vector<unsigned char> bytes;
    for (std::string line; std::getline(in, line);) {
        // Only a line that begins with the label counts, and the first such line supplies the
        // result.
        if (line.rfind(label + " - hexdump", 0) != 0)
            continue;
        const size_t length = std::stoul(line.substr(line.find("len=") + 4));
        // The debug output has two forms. With "): " the bytes follow on the same line; without it
        // they stand on the next lines, up to 16 each, so a length of 20 takes 16 pairs from one
        // line and 4 from the next.
        const size_t inlineStart = line.find("): ");
        if (inlineStart != std::string::npos) {
            readHexPairs(line.substr(inlineStart + 3), length, &bytes);
            return bytes;
        }
        while (bytes.size() < length && std::getline(in, line))
            readHexPairs(line, std::min<size_t>(16, length - bytes.size()), &bytes);
        return bytes;
    }
    return bytes;
}

std::string RealWpaSupplicant::cli(const std::string& ctrlDir, const std::vector<std::string>& args) const
{
    std::vector<std::string> command = { program("wpa_cli"), "-p", ctrlDir, "-i", "lo" };
    command.insert(command.end(), args.begin(), args.end());
    // A file of its own, since spawn() removes its output file first and the supplicant is still
    // writing to the other one. If wpa_cli cannot be started, the result is empty.
    const std::string outputPath = m_outputPath + ".cli";
    const pid_t pid = spawn(command, outputPath);
    if (pid > 0)
        waitpid(pid, nullptr, 0);
    return readFile(outputPath);
}
