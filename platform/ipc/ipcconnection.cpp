/*
 * Buffers one client's traffic in both directions so that a server can serve it without blocking.
 * receive() appends to m_input, nextFrame() cuts whole requests off its front, reply() appends
 * framed answers to m_output and flush() sends what the socket takes. While output is queued
 * nothing more is read, which holds back a client that does not collect its replies. startPhase()
 * renews the deadline as a request begins, is taken or has been answered.
 */
#include "ipc/ipcconnection.h"

#include "ipc/ipcbytes.h"
#include "ipc/ipcprotocol.h"

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// A same-user client sends each request at once and reads its reply at once.
constexpr auto kRequestTimeout = std::chrono::milliseconds(5000);
// A client may keep its connection open between requests for this long.
constexpr auto kIdleTimeout = std::chrono::milliseconds(60000);
// Room for one whole frame of the largest size, 4 + 65536 = 65540 bytes; with less, such a frame
// could never be completed.
constexpr size_t kInputLimit = kIpcFrameHeaderSize + kIpcMaxPayload;
constexpr size_t kReceiveChunk = 16 * 1024;
} // namespace

IpcConnection::IpcConnection(int fd, uint64_t arrival, Clock::time_point now)
    : m_fd(fd)
    , m_arrival(arrival)
    , m_peerProcess(IpcChannel::peerProcess(fd))
{
    startPhase(now);
}

IpcConnection::~IpcConnection()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void IpcConnection::startPhase(Clock::time_point now)
{
    m_lastActivity = now;
    // isIdle() needs a request served before, so a newcomer has 5 seconds to send its first one;
    // the 60 seconds apply only between requests.
    m_deadline = now + (isIdle() ? kIdleTimeout : kRequestTimeout);
}

bool IpcConnection::wantsInput() const
{
    return !m_ended && !m_broken && !m_finishing && m_output.empty() && m_input.size() < kInputLimit;
}

bool IpcConnection::isFinished() const
{
    // Input left after the end of the stream keeps the connection alive, since nextFrame() still
    // has to hand it out or report it as CutOff.
    return m_broken || ((m_finishing || (m_ended && m_input.empty())) && m_output.empty());
}

void IpcConnection::receive(Clock::time_point now)
{
    char chunk[kReceiveChunk];
    while (wantsInput()) {
        const size_t room = kInputLimit - m_input.size();
        const ssize_t n = recv(m_fd, chunk, room < sizeof chunk ? room : sizeof chunk, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (n <= 0) {
            // Gone or reset: what it sent before still counts.
            m_ended = true;
            return;
        }
        const bool startsRequest = m_input.empty();
        m_input.append(chunk, static_cast<size_t>(n));
        m_lastActivity = now;
        // Only the first byte of a request starts its clock. Later bytes count as activity but do
        // not move the deadline, so a slow trickle cannot stretch it.
        if (startsRequest)
            startPhase(now);
    }
}

IpcConnection::Input IpcConnection::nextFrame(std::string* payload, size_t maxPayload, Clock::time_point now)
{
    // abandon() empties the output, so this test is what keeps requests still buffered on a broken
    // connection from being answered.
    if (m_broken || m_finishing)
        return Input::Waiting;
    if (m_input.size() >= kIpcFrameHeaderSize) {
        const uint32_t length = readUint32(m_input.data());
        if (length > maxPayload)
            return Input::TooLarge;
        if (m_input.size() - kIpcFrameHeaderSize >= length) {
            payload->assign(m_input, kIpcFrameHeaderSize, length);
            m_input.erase(0, kIpcFrameHeaderSize + length);
            m_served = true;
            // Must follow the erase: if bytes of another request remain, the connection is not
            // idle and gets the 5-second limit.
            startPhase(now);
            return Input::Frame;
        }
    }
    // Looked at only after the buffer, so whole requests sent before the client closed are still
    // served.
    if (!m_ended)
        return Input::Waiting;
    return m_input.empty() ? Input::Ended : Input::CutOff;
}

void IpcConnection::reply(const std::string& payload, Clock::time_point now)
{
    appendUint32(&m_output, static_cast<uint32_t>(payload.size()));
    m_output += payload;
    flush(now);
    // If all of it left, flush() has restarted the clock itself; otherwise the client gets a fresh
    // 5 seconds to read the rest.
    if (!m_output.empty())
        startPhase(now);
}

void IpcConnection::flush(Clock::time_point now)
{
    if (m_output.empty())
        return;
    while (!m_broken && m_outputSent < m_output.size()) {
        // MSG_NOSIGNAL: a client that went away must not end this process with SIGPIPE.
        const ssize_t n = send(m_fd, m_output.data() + m_outputSent, m_output.size() - m_outputSent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (n < 0) {
            // Nobody reads any more: the rest of its replies go nowhere.
            abandon();
            return;
        }
        m_outputSent += static_cast<size_t>(n);
        m_lastActivity = now;
    }
    m_output.clear();
    m_outputSent = 0;
    startPhase(now);
}

void IpcConnection::abandon()
{
    m_broken = true;
    m_output.clear();
    m_outputSent = 0;
}
