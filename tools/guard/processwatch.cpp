/*
 * Follows one process at a time, by process descriptor where the kernel gives one and by process
 * id otherwise. watch() drops the previous process first; hasEnded() does not block, so the caller
 * asks repeatedly, and it reaps a child that ended. endStatus() has an answer only after such a
 * reaping.
 */
#include "processwatch.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
int openProcessDescriptor(pid_t pid)
{
#ifdef SYS_pidfd_open
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
    errno = ENOSYS;
    return -1;
#endif
}

bool descriptorReadable(int fd)
{
    pollfd entry{fd, POLLIN, 0};
    return poll(&entry, 1, 0) > 0;
}
} // namespace

ProcessWatch::~ProcessWatch()
{
    stop();
}

bool ProcessWatch::watch(pid_t pid)
{
    stop();
    // Only ESRCH means gone; EPERM says that the process exists but may not be signalled.
    if (pid <= 0 || (::kill(pid, 0) != 0 && errno == ESRCH))
        return false;
    m_pid = pid;
    m_statusKnown = false;
    m_pidFd = openProcessDescriptor(pid); // close-on-exec by nature
    return true;
}

// The kept wait status survives this call; only a successful watch() clears it.
void ProcessWatch::stop()
{
    if (m_pidFd >= 0)
        close(m_pidFd);
    m_pidFd = -1;
    m_pid = 0;
}

bool ProcessWatch::hasEnded()
{
    if (m_pid <= 0)
        return false;
    if (m_pidFd >= 0 && !descriptorReadable(m_pidFd))
        return false;
    int status = 0;
    // For a process that is not a child waitpid fails, so the status stays unknown and the
    // descriptor alone shows the end.
    const bool reapedChild = waitpid(m_pid, &status, WNOHANG) == m_pid;
    if (reapedChild) {
        m_statusKnown = true;
        m_status = status;
    }
    if (m_pidFd >= 0 || reapedChild)
        return true;
    return ::kill(m_pid, 0) != 0 && errno == ESRCH;
}

bool ProcessWatch::endStatus(int* status) const
{
    if (m_statusKnown)
        *status = m_status;
    return m_statusKnown;
}

bool ProcessWatch::kill()
{
    if (m_pid <= 0)
        return false;
#ifdef SYS_pidfd_send_signal
    if (m_pidFd >= 0)
        return syscall(SYS_pidfd_send_signal, m_pidFd, SIGKILL, nullptr, 0) == 0;
#endif
    return ::kill(m_pid, SIGKILL) == 0;
}
