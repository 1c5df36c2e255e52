/*
 * Moves length-prefixed frames over one Unix-domain stream socket, which the channel owns and
 * closes. connectTo() gives an open channel; sendFrame() and receiveFrame() each fix a single
 * deadline for the whole frame and loop over partial transfers, polling before each attempt. The
 * descriptor must be non-blocking, or a send() or recv() could outlast that deadline. The static
 * peer functions ask the kernel about the other end and work on a bare descriptor as well.
 */
#include "ipc/ipcchannel.h"

#include "ipc/ipcaddress.h"
#include "ipc/ipcbytes.h"
#include "ipc/ipcprotocol.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {
using Clock = std::chrono::steady_clock;

// Rounded up: poll() must not come back while the deadline is still ahead.
int millisecondsUntil(Clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    // A negative timeout would make poll() wait without limit, so a deadline already past counts
    // as 0.
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}
} // namespace

IpcChannel::IpcChannel(int fd)
    : m_fd(fd)
{
}

IpcChannel::~IpcChannel()
{
    close();
}

IpcChannel::IpcChannel(IpcChannel&& other) noexcept
    : m_fd(other.m_fd)
    , m_frameTimeoutMs(other.m_frameTimeoutMs)
{
    // The source must let go of the descriptor, or its destructor would close the socket under the
    // new owner.
    other.m_fd = -1;
}

IpcChannel& IpcChannel::operator=(IpcChannel&& other) noexcept
{
    // On self-assignment close() would destroy the very descriptor that is to be kept.
    if (this != &other) {
        close();
        m_fd = other.m_fd;
        m_frameTimeoutMs = other.m_frameTimeoutMs;
        other.m_fd = -1;
    }
    return *this;
}

void IpcChannel::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

IpcChannel IpcChannel::connectTo(const std::string& path, int timeoutMs, int* error)
{
    sockaddr_un address;
    if (!makeSocketAddress(path, &address)) {
        *error = path.empty() ? ENOENT : ENAMETOOLONG;
        return IpcChannel();
    }
    IpcChannel channel(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!channel.isOpen()) {
        *error = errno;
        return channel;
    }
    // A non-blocking connect to a Unix socket fails with EAGAIN while the listener's queue is
    // full: the server is busy with earlier requests, so wait for room.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (connect(channel.m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (errno != EAGAIN && errno != EINTR) {
            *error = errno;
            return IpcChannel();
        }
        // Tested after the attempt, so a timeout of 0 still tries once; IpcListener probes a path
        // that way.
        if (Clock::now() >= deadline) {
            *error = ETIMEDOUT;
            return IpcChannel();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    *error = 0;
    return channel;
}

IpcChannel::Deadline IpcChannel::frameDeadline() const
{
    return Clock::now() + std::chrono::milliseconds(m_frameTimeoutMs);
}

// Hang-up and error conditions count as ready too: the send() or recv() that follows reports what
// happened. An interrupted poll() is repeated with the time that is left, not with the full
// timeout.
bool IpcChannel::waitUntilReady(short events, Deadline deadline) const
{
    for (;;) {
        pollfd entry{m_fd, events, 0};
        const int ready = poll(&entry, 1, millisecondsUntil(deadline));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready == 0 && Clock::now() >= deadline)
            return false;
    }
}

bool IpcChannel::sendFrame(const std::string& payload)
{
    std::string frame;
    appendUint32(&frame, static_cast<uint32_t>(payload.size()));
    frame += payload;
    const Deadline deadline = frameDeadline();
    size_t sent = 0;
    while (sent < frame.size()) {
        if (!waitUntilReady(POLLOUT, deadline))
            return false;
        // MSG_NOSIGNAL: a peer that went away must not end this process with SIGPIPE.
        const ssize_t n = send(m_fd, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        if (n > 0)
            sent += static_cast<size_t>(n);
    }
    return true;
}

IpcReceiveResult IpcChannel::receiveExactly(char* data, size_t size, Deadline deadline)
{
    size_t received = 0;
    while (received < size) {
        // A failed wait means either a passed deadline or a poll() error; the clock tells the two
        // apart.
        if (!waitUntilReady(POLLIN, deadline))
            return Clock::now() >= deadline ? IpcReceiveResult::TimedOut : IpcReceiveResult::Failed;
        const ssize_t n = recv(m_fd, data + received, size - received, 0);
        if (n == 0)
            return received == 0 ? IpcReceiveResult::Closed : IpcReceiveResult::Incomplete;
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return IpcReceiveResult::Failed;
        if (n > 0)
            received += static_cast<size_t>(n);
    }
    return IpcReceiveResult::Received;
}

IpcReceiveResult IpcChannel::receiveFrame(std::string* payload, size_t maxPayload)
{
    const Deadline deadline = frameDeadline();
    char header[kIpcFrameHeaderSize];
    const IpcReceiveResult headerResult = receiveExactly(header, sizeof header, deadline);
    if (headerResult != IpcReceiveResult::Received)
        return headerResult;
    const uint32_t length = readUint32(header);
    // Checked before the buffer is sized, so an announced length cannot make this process allocate
    // more than maxPayload.
    if (length > maxPayload)
        return IpcReceiveResult::TooLarge;
    payload->assign(length, '\0');
    // A length of 0 is a valid frame: the call returns Received at once without touching the
    // socket.
    const IpcReceiveResult bodyResult = receiveExactly(&(*payload)[0], length, deadline);
    // receiveExactly() counts the body from zero, so a peer that closes right after the header
    // looks like Closed there; with the header already taken, the frame was cut short.
    return bodyResult == IpcReceiveResult::Closed ? IpcReceiveResult::Incomplete : bodyResult;
}

namespace {
bool peerCredentials(int fd, ucred* peer)
{
    socklen_t size = sizeof *peer;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, peer, &size) == 0 && size == sizeof *peer;
}
} // namespace

bool IpcChannel::peerIsThisUser(int fd)
{
    ucred peer{};
    return peerCredentials(fd, &peer) && peer.uid == geteuid();
}

pid_t IpcChannel::peerProcess(int fd)
{
    ucred peer{};
    return peerCredentials(fd, &peer) ? peer.pid : 0;
}
