/*
 * Serves many clients in rounds that do not wait for any of them. One epoll set watches the
 * listener, a timer and the connections, told apart by a 64-bit key. serveReady() runs a round: it
 * takes the events, answers whole requests through the handler, expires and drops connections,
 * then sets the watches and the timer for the next round from the state that is left. The handler
 * runs inside the round, so a slow one delays all clients.
 */
#include "ipc/ipcserver.h"

#include <algorithm>
#include <cerrno>
#include <sys/epoll.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {
// Connection keys come from m_nextArrival, which must stay above these two values, or a client's
// events would be taken for the listener's or the timer's.
constexpr uint64_t kListenerKey = 0;
constexpr uint64_t kTimerKey = 1;
// Beyond this many open connections the least active one makes room for a newcomer, so that
// clients holding connections open cannot lock anybody out.
constexpr size_t kMaxConnections = 128;
// Out of descriptors: how long the queue of waiting connections is left alone.
constexpr auto kListenPause = std::chrono::milliseconds(100);
constexpr int kEventsPerRound = 64;
} // namespace

// Wraps a handler that does not care about the peer's process id, so that answer() has a single
// form to call.
IpcServer::IpcServer(std::vector<IpcRequestLayout> layouts, Handler handler)
    : IpcServer(std::move(layouts), [handler = std::move(handler)](const IpcRequest& request, pid_t) {
        return handler(request);
    })
{
}

IpcServer::IpcServer(std::vector<IpcRequestLayout> layouts, PeerHandler handler)
    : m_layouts(std::move(layouts))
    , m_handler(std::move(handler))
{
}

IpcServer::~IpcServer()
{
    close();
}

bool IpcServer::listen(const std::string& path, std::string* error)
{
    close();
    m_events = epoll_create1(EPOLL_CLOEXEC);
    m_timer = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_events < 0 || m_timer < 0) {
        *error = "cannot watch the socket's clients";
        // One of the two descriptors may exist already; close() releases whichever does and skips
        // the -1.
        close();
        return false;
    }
    if (!m_listener.listen(path, error)) {
        close();
        return false;
    }
    watch(m_listener.fd(), kListenerKey, EPOLLIN, EPOLL_CTL_ADD);
    watch(m_timer, kTimerKey, EPOLLIN, EPOLL_CTL_ADD);
    m_listening = true;
    return true;
}

void IpcServer::close()
{
    m_connections.clear();
    m_listener.close();
    for (int* fd : {&m_events, &m_timer}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
    m_listening = false;
}

void IpcServer::watch(int fd, uint64_t key, uint32_t events, int operation) const
{
    epoll_event event{};
    event.events = events;
    event.data.u64 = key;
    epoll_ctl(m_events, operation, fd, &event);
}

void IpcServer::serveReady()
{
    if (m_events < 0)
        return;
    // Each step reads the clock anew, because handlers called while requests are served may take a
    // noticeable time.
    takeEvents(Clock::now());
    serveRequests(Clock::now());
    expireOverdue(Clock::now());
    // Placed after the expiry, so that connections given up there go in the same round, and before
    // the watches and the timer, which then deal with the remaining ones only.
    dropFinished();
    updateWatches();
    armTimer();
}

void IpcServer::takeEvents(Clock::time_point now)
{
    epoll_event events[kEventsPerRound];
    const int count = epoll_wait(m_events, events, kEventsPerRound, 0);
    bool connectionsWait = false;
    for (int i = 0; i < count; ++i) {
        const uint64_t key = events[i].data.u64;
        if (key == kListenerKey) {
            connectionsWait = true;
        } else if (key == kTimerKey) {
            uint64_t expirations;
            // Reading the count ends the timer's readiness; unread, it would keep the
            // level-triggered epoll set ready. The value is not needed, as expireOverdue()
            // compares deadlines with the clock.
            ssize_t ignored = read(m_timer, &expirations, sizeof expirations);
            (void)ignored;
        } else if (const auto found = m_connections.find(key); found != m_connections.end()) {
            // Output goes first: receive() reads nothing while replies are queued, so a flush that
            // empties them lets input be taken in the same pass.
            if (events[i].events & EPOLLOUT)
                found->second->flush(now);
            if (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR))
                found->second->receive(now);
        }
    }
    // Newcomers come after the clients' events, so bytes just read already count as activity if
    // one has to be evicted. During a pause the listener reports nothing, hence the second
    // condition, which tries again once the pause is over.
    if (connectionsWait || (!m_listening && now >= m_listenPausedUntil))
        acceptWaiting(now);
}

void IpcServer::acceptWaiting(Clock::time_point now)
{
    // At most 64 newcomers a round, so a flood of them cannot keep the others waiting; the rest
    // leave the listener readable for the next round.
    for (int i = 0; i < kEventsPerRound; ++i) {
        const int fd = m_listener.accept();
        if (fd >= 0) {
            admit(fd, now);
            continue;
        }
        if (errno == EMFILE || errno == ENFILE) {
            // The queue stays; it is looked at again once descriptors may be free.
            m_listenPausedUntil = now + kListenPause;
            // The connection that cannot be taken keeps the listener readable, which would wake
            // the watcher again and again; with no events requested it stays quiet until
            // armTimer()'s wake-up.
            if (m_listening)
                watch(m_listener.fd(), kListenerKey, 0, EPOLL_CTL_MOD);
            m_listening = false;
            return;
        }
        break;
    }
    if (!m_listening)
        watch(m_listener.fd(), kListenerKey, EPOLLIN, EPOLL_CTL_MOD);
    m_listening = true;
}

void IpcServer::admit(int fd, Clock::time_point now)
{
    // With 128 connections open, the 129th takes the place of the one whose last activity is
    // oldest.
    if (m_connections.size() >= kMaxConnections)
        evictLeastActive();
    const uint64_t key = m_nextArrival++;
    auto connection = std::make_unique<IpcConnection>(fd, key, now);
    // A refused client is still entered in m_connections, so that a reply the socket did not take
    // at once can leave in a later round. Nothing is read from it.
    if (!connection->peerIsThisUser()) {
        connection->reply(IpcReply::failure(IpcStatus::Refused, "refused: the client runs as another user").encode(),
                          now);
        connection->finishAfterReplies();
    } else {
        // A request that is already there gets its answer in this same round, as serveRequests()
        // runs next.
        connection->receive(now);
    }
    // Registered without events, which matches the initial value of watched; updateWatches() sees
    // the difference and asks for the right ones.
    watch(fd, key, 0, EPOLL_CTL_ADD);
    m_connections.emplace(key, std::move(connection));
}

void IpcServer::evictLeastActive()
{
    const auto least = std::min_element(m_connections.begin(), m_connections.end(), [](const auto& a, const auto& b) {
        return a.second->lastActivity() < b.second->lastActivity();
    });
    if (least != m_connections.end())
        m_connections.erase(least);
}

// Each connection's requests in their order; between connections, the earlier arrival first.
void IpcServer::serveRequests(Clock::time_point now)
{
    for (auto& entry : m_connections)
        serveConnection(*entry.second, now);
}

void IpcServer::serveConnection(IpcConnection& connection, Clock::time_point now)
{
    std::string payload;
    // A client that does not read its replies gets no further answers until it does.
    while (!connection.hasRepliesQueued()) {
        switch (connection.nextFrame(&payload, kIpcMaxPayload, now)) {
        case IpcConnection::Input::Frame:
            connection.reply(answer(payload, connection).encode(), now);
            // The next frame's deadline counts from here, not from before the handler ran.
            now = Clock::now();
            break;
        case IpcConnection::Input::TooLarge:
            // The rest of the stream cannot be read as frames any more.
            connection.reply(IpcReply::failure(IpcStatus::TooLarge, "request larger than "
                                                                        + std::to_string(kIpcMaxPayload) + " bytes")
                                 .encode(),
                             now);
            connection.finishAfterReplies();
            return;
        case IpcConnection::Input::CutOff:
            // A client that has shut down only its sending side can still read this.
            connection.reply(IpcReply::failure(IpcStatus::Malformed, "request incomplete").encode(), now);
            connection.finishAfterReplies();
            return;
        case IpcConnection::Input::Waiting:
        // No reply is due: with input and output both empty, isFinished() holds and dropFinished()
        // removes the connection.
        case IpcConnection::Input::Ended:
            return;
        }
    }
}

IpcReply IpcServer::answer(const std::string& payload, const IpcConnection& connection) const
{
    IpcRequest request;
    std::string error;
    // The connection stays open after this failure: the frame itself was whole, so the next one
    // starts at a known place.
    if (!IpcRequest::decode(payload, m_layouts, &request, &error))
        return IpcReply::failure(IpcStatus::Malformed, error);
    return m_handler(request, connection.peerProcess());
}

void IpcServer::expireOverdue(Clock::time_point now)
{
    for (auto& entry : m_connections) {
        IpcConnection& connection = *entry.second;
        if (connection.isFinished() || now < connection.deadline())
            continue;
        // Neither client is owed a message: one is not reading the replies it has, the other has
        // no request under way.
        if (connection.hasRepliesQueued() || connection.isIdle()) {
            connection.abandon();
            continue;
        }
        // What remains is a client that began a request and did not finish it, or one that
        // connected and sent nothing.
        connection.reply(IpcReply::failure(IpcStatus::Malformed, "request incomplete: timed out").encode(), now);
        connection.finishAfterReplies();
        // Best effort only: the client gets no more time to read it.
        if (connection.hasRepliesQueued())
            connection.abandon();
    }
}

void IpcServer::dropFinished()
{
    for (auto it = m_connections.begin(); it != m_connections.end();) {
        // Closing the descriptor takes it out of the watched set.
        if (it->second->isFinished())
            it = m_connections.erase(it);
        else
            ++it;
    }
}

void IpcServer::updateWatches()
{
    for (auto& entry : m_connections) {
        IpcConnection& connection = *entry.second;
        // The two never apply together, as wantsInput() is false while replies are queued. A
        // connection that waits for neither gets 0.
        const uint32_t wanted = (connection.wantsInput() ? EPOLLIN : 0u)
            | (connection.hasRepliesQueued() ? EPOLLOUT : 0u);
        if (wanted == connection.watched)
            continue;
        watch(connection.fd(), entry.first, wanted, EPOLL_CTL_MOD);
        connection.watched = wanted;
    }
}

// Wakes the watcher of fd() when the earliest client's time is up.
void IpcServer::armTimer()
{
    // While accepting is paused, the end of the pause is a wake-up time like any client's
    // deadline.
    Clock::time_point next = m_listening ? Clock::time_point::max() : m_listenPausedUntil;
    for (const auto& entry : m_connections)
        next = std::min(next, entry.second->deadline());
    // Left all zero when nothing is due, which disarms the timer.
    itimerspec when{};
    if (next != Clock::time_point::max()) {
        // On Linux steady_clock runs on CLOCK_MONOTONIC, so a deadline can serve as the timer's
        // absolute time: 12.5 seconds becomes 12 and 500000000. A time already past fires at once.
        const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(next.time_since_epoch()).count();
        when.it_value.tv_sec = since / 1000000000;
        when.it_value.tv_nsec = since % 1000000000;
        // All zero would disarm it.
        if (when.it_value.tv_sec == 0 && when.it_value.tv_nsec == 0)
            when.it_value.tv_nsec = 1;
    }
    timerfd_settime(m_timer, TFD_TIMER_ABSTIME, &when, nullptr);
}
