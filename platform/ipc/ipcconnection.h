// One client of an IpcServer, served without ever waiting for it: bytes are taken as they
// arrive and replies leave as fast as the client reads them, so a client that stalls holds
// nobody else up. A connection carries any number of requests, one after the other.
#ifndef YVK_IPCCONNECTION_H
#define YVK_IPCCONNECTION_H

#include "ipc/ipcchannel.h"

#include <chrono>
#include <cstdint>
#include <string>

class IpcConnection
{
public:
    using Clock = std::chrono::steady_clock;

    enum class Input {
        Waiting,  // no whole frame yet
        Frame,    // *payload holds the next request
        TooLarge, // the announced length is over the limit
        CutOff,   // the client stopped sending inside a frame
        Ended,    // the client stopped sending between requests
    };

    // Takes ownership of a connected, non-blocking socket.
    IpcConnection(int fd, uint64_t arrival, Clock::time_point now);
    ~IpcConnection();
    IpcConnection(const IpcConnection&) = delete;
    IpcConnection& operator=(const IpcConnection&) = delete;

    int fd() const { return m_fd; }
    uint64_t arrival() const { return m_arrival; }
    bool peerIsThisUser() const { return IpcChannel::peerIsThisUser(m_fd); }
    // The process that connected, taken once: the kernel keeps it for the connection's life.
    pid_t peerProcess() const { return m_peerProcess; }

    // Takes what the socket holds now, up to one frame of the largest size beyond what waits.
    void receive(Clock::time_point now);
    Input nextFrame(std::string* payload, size_t maxPayload, Clock::time_point now);
    // Queues the framed reply and sends what the socket takes now.
    void reply(const std::string& payload, Clock::time_point now);
    void flush(Clock::time_point now);
    // Closes once the replies queued so far have left.
    void finishAfterReplies() { m_finishing = true; }
    void abandon();

    bool hasRepliesQueued() const { return !m_output.empty(); }
    bool wantsInput() const;
    bool isFinished() const;
    // Between requests, with everything answered.
    bool isIdle() const { return m_served && m_input.empty() && m_output.empty(); }
    // A request must arrive whole, and a reply be read, by then; an idle client is let go by then.
    Clock::time_point deadline() const { return m_deadline; }
    Clock::time_point lastActivity() const { return m_lastActivity; }

    // The events the server currently watches for; kept here so it changes them only when needed.
    uint32_t watched = 0;

private:
    void startPhase(Clock::time_point now);

    int m_fd;
    uint64_t m_arrival;
    pid_t m_peerProcess;
    std::string m_input;
    std::string m_output;
    size_t m_outputSent = 0;
    bool m_ended = false;
    bool m_broken = false;
    bool m_finishing = false;
    bool m_served = false;
    Clock::time_point m_deadline;
    Clock::time_point m_lastActivity;
};

#endif
