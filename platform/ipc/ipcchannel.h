// One connected stream socket of the stand-ins' protocol, either end. Every transfer has a
// deadline, so a peer that stalls can hold neither a client nor a server for ever.
#ifndef YVK_IPCCHANNEL_H
#define YVK_IPCCHANNEL_H

#include <chrono>
#include <sys/types.h>
#include <string>

enum class IpcReceiveResult {
    Received,
    Closed,     // the peer closed before sending anything
    Incomplete, // the peer closed inside a frame
    TooLarge,   // the announced length is over the limit; the payload was not read
    TimedOut,
    Failed,
};

class IpcChannel
{
public:
    IpcChannel() = default;
    // Takes ownership of a connected, non-blocking socket.
    explicit IpcChannel(int fd);
    ~IpcChannel();
    IpcChannel(IpcChannel&& other) noexcept;
    IpcChannel& operator=(IpcChannel&& other) noexcept;
    IpcChannel(const IpcChannel&) = delete;
    IpcChannel& operator=(const IpcChannel&) = delete;

    // Closed, with the errno in *error, when nobody listens at path (ENOENT, ECONNREFUSED),
    // the listener's queue stays full for timeoutMs (ETIMEDOUT) or path is unusable.
    static IpcChannel connectTo(const std::string& path, int timeoutMs, int* error);

    bool isOpen() const { return m_fd >= 0; }
    // How long one whole frame may take to send or to arrive.
    void setFrameTimeout(int milliseconds) { m_frameTimeoutMs = milliseconds; }

    bool sendFrame(const std::string& payload);
    IpcReceiveResult receiveFrame(std::string* payload, size_t maxPayload);

    // SO_PEERCRED: the process at the other end runs as this process's effective user.
    bool peerIsThisUser() const { return peerIsThisUser(m_fd); }
    static bool peerIsThisUser(int fd);
    // SO_PEERCRED: the process that connected at the other end, as the kernel knows it; 0 if
    // unknown.
    static pid_t peerProcess(int fd);

private:
    using Deadline = std::chrono::steady_clock::time_point;

    Deadline frameDeadline() const;
    bool waitUntilReady(short events, Deadline deadline) const;
    IpcReceiveResult receiveExactly(char* data, size_t size, Deadline deadline);
    void close();

    int m_fd = -1;
    int m_frameTimeoutMs = 5000;
};

#endif
