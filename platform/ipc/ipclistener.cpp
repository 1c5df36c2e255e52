/*
 * Opens a listening Unix-domain socket at a path and removes its file again afterwards. listen()
 * closes any earlier socket, clears a dead one from the path, then binds, narrows the file mode
 * and starts listening. The device and inode noted on success let close() tell its own file from
 * one that has replaced it.
 */
#include "ipc/ipclistener.h"

#include "ipc/ipcaddress.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int kBacklog = 64;

// Reads errno, so the message has to be built before a cleanup call such as ::close() or unlink()
// can change it.
std::string reason(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}
} // namespace

IpcListener::~IpcListener()
{
    close();
}

bool IpcListener::listen(const std::string& path, std::string* error)
{
    close();
    sockaddr_un address;
    if (!makeSocketAddress(path, &address)) {
        *error = path.empty() ? "no private runtime directory" : "socket path too long: " + path;
        return false;
    }
    return clearStaleSocket(path, error) && bindAndListen(path, error);
}

bool IpcListener::clearStaleSocket(const std::string& path, std::string* error)
{
    struct stat st;
    // lstat() looks at the entry itself, so a symbolic link fails the socket test below instead of
    // being followed.
    if (lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT)
            return true;
        *error = reason("cannot inspect " + path);
        return false;
    }
    if (!S_ISSOCK(st.st_mode)) {
        *error = path + " exists and is not a socket";
        return false;
    }
    int connectError = 0;
    // A trial connection tells a live listener from a leftover file. Only ECONNREFUSED counts as
    // dead; a full queue yields ETIMEDOUT at once, as the timeout is 0, and counts as served.
    if (IpcChannel::connectTo(path, 0, &connectError).isOpen() || connectError != ECONNREFUSED) {
        *error = path + " is served by another process";
        return false;
    }
    if (unlink(path.c_str()) != 0 && errno != ENOENT) {
        *error = reason("cannot remove the stale socket " + path);
        return false;
    }
    return true;
}

bool IpcListener::bindAndListen(const std::string& path, std::string* error)
{
    sockaddr_un address;
    // Cannot fail here: listen() has already built an address from the same path.
    makeSocketAddress(path, &address);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *error = reason("cannot make a socket");
        return false;
    }
    // Mode 0600 before listen(): until then nobody can connect, whatever the umask gave.
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        *error = reason("cannot bind " + path);
        ::close(fd);
        return false;
    }
    struct stat st;
    if (chmod(path.c_str(), 0600) != 0 || lstat(path.c_str(), &st) != 0 || ::listen(fd, kBacklog) != 0) {
        *error = reason("cannot listen on " + path);
        ::close(fd);
        unlink(path.c_str());
        return false;
    }
    // Set only on success. After a failure m_fd stays -1 and close() does nothing, so a file that
    // belongs to another process is left in place.
    m_fd = fd;
    m_path = path;
    m_device = st.st_dev;
    m_inode = st.st_ino;
    return true;
}

int IpcListener::accept()
{
    if (m_fd < 0) {
        errno = EBADF;
        return -1;
    }
    // Accepted sockets do not inherit the listener's non-blocking mode on Linux, so it is asked
    // for here.
    return accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
}

void IpcListener::close()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    m_fd = -1;
    struct stat st;
    if (lstat(m_path.c_str(), &st) == 0 && st.st_dev == m_device && st.st_ino == m_inode)
        unlink(m_path.c_str());
}
