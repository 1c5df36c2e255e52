/*
 * Forks a child that sends its standard output to a file and runs the watcher there, while the
 * parent polls that file and the child's exit status. The pid is held until the child has been
 * reaped, either by waiting for its result or by the destructor.
 */
#include "watcherprocess.h"

#include "linkwatch.h"
#include "waitfor.h"

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Distinct from the -1 a failed Start() gives, so a broken set-up is not mistaken for it.
constexpr int kChildSetupFailed = 99;

[[noreturn]] void runWatcher(const std::string& outputPath, const std::function<void()>& prepare)
{
    const int output = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (output < 0 || dup2(output, STDOUT_FILENO) < 0)
        _exit(kChildSetupFailed);
    close(output);
    if (prepare)
        prepare();
    // Start()'s -1 arrives as exit status 255.
    _exit(static_cast<unsigned char>(Linkwatch::GetInstance()->Start()));
}
} // namespace

WatcherProcess::WatcherProcess(const std::string& outputPath, const std::function<void()>& prepare)
    : m_outputPath(outputPath)
{
    // Text still buffered at the fork would be copied into the child and could end up in its
    // output file.
    std::fflush(stdout);
    m_pid = fork();
    if (m_pid < 0)
        throw std::runtime_error("fork failed");
    if (m_pid == 0)
        runWatcher(outputPath, prepare);
}

WatcherProcess::~WatcherProcess()
{
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

std::string WatcherProcess::output() const
{
    std::ifstream in(m_outputPath);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool WatcherProcess::waitForOutput(const std::string& text, std::chrono::milliseconds timeout) const
{
    return waitFor([&] { return output().find(text) != std::string::npos; }, timeout);
}

bool WatcherProcess::waitForStartResult(int& result, std::chrono::milliseconds timeout)
{
    int status = 0;
    const bool ended = waitFor([&] { return waitpid(m_pid, &status, WNOHANG) == m_pid; }, timeout);
    if (!ended)
        return false;
    // The child is reaped and its pid may be reused, so the destructor must not signal it.
    m_pid = -1;
    // Status 255 turns back into -1 through the signed type; -1000 stands for a child ended by a
    // signal.
    result = WIFEXITED(status) ? static_cast<signed char>(WEXITSTATUS(status)) : -1000;
    return true;
}
