// Runs Linkwatch::Start() in a child process, because Start() never returns while it works.
// The child's standard output goes to a file the test can read; the destructor kills and
// reaps the child, so no test leaves a watcher behind.
#ifndef WATCHERPROCESS_H
#define WATCHERPROCESS_H

#include <chrono>
#include <functional>
#include <string>
#include <sys/types.h>

class WatcherProcess {
public:
    // prepare runs in the child just before Start(), for set-ups a test wants there.
    WatcherProcess(const std::string& outputPath, const std::function<void()>& prepare = {});
    ~WatcherProcess();
    WatcherProcess(const WatcherProcess&) = delete;
    WatcherProcess& operator=(const WatcherProcess&) = delete;

    pid_t pid() const { return m_pid; }
    std::string output() const;
    bool waitForOutput(const std::string& text, std::chrono::milliseconds timeout) const;

    // Start()'s result once the child has ended; false when it is still running after timeout.
    bool waitForStartResult(int& result, std::chrono::milliseconds timeout);

private:
    std::string m_outputPath;
    pid_t m_pid = -1;
};

#endif
