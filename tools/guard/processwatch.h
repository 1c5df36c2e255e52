// Watches one process for its end through a process descriptor, whether or not it is a child
// of the guard; a child that ended is reaped and its wait status kept. Without process
// descriptors (kernels before 5.3) it falls back to asking whether the process id still
// exists.
#ifndef YVK_PROCESSWATCH_H
#define YVK_PROCESSWATCH_H

#include <sys/types.h>

class ProcessWatch
{
public:
    ProcessWatch() = default;
    ~ProcessWatch();
    ProcessWatch(const ProcessWatch&) = delete;
    ProcessWatch& operator=(const ProcessWatch&) = delete;

    // false when the process is already gone.
    bool watch(pid_t pid);
    void stop();

    pid_t pid() const { return m_pid; }
    bool isWatching() const { return m_pid > 0; }
    // Readable once the process has ended; -1 without a process descriptor.
    int fd() const { return m_pidFd; }
    bool hasEnded();
    // After hasEnded(): the wait status of a child; false for a process that is not the
    // guard's child, whose status only its parent learns.
    bool endStatus(int* status) const;
    // SIGKILL through the process descriptor, so a reused process id is never hit.
    bool kill();

private:
    pid_t m_pid = 0;
    int m_pidFd = -1;
    bool m_statusKnown = false;
    int m_status = 0;
};

#endif
