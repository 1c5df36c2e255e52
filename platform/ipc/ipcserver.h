// A stand-in's socket server. It serves every client at once without waiting for any: requests
// are handled one at a time, in the order they arrive whole, on whatever thread calls
// serveReady(); a client that stalls, sends half a request or never reads its reply delays
// nobody else. A connection may carry many requests. Peers of another user, oversized,
// incomplete and malformed requests get an error reply; none of them stops the server.
#ifndef YVK_IPCSERVER_H
#define YVK_IPCSERVER_H

#include "ipc/ipcconnection.h"
#include "ipc/ipclistener.h"
#include "ipc/ipcreply.h"
#include "ipc/ipcrequest.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class IpcServer
{
public:
    using Handler = std::function<IpcReply(const IpcRequest&)>;
    // Also given the process that sent the request, as the kernel knows it, for servers that must
    // not take a client's word for who it is.
    using PeerHandler = std::function<IpcReply(const IpcRequest&, pid_t peer)>;
    using Clock = IpcConnection::Clock;

    IpcServer(std::vector<IpcRequestLayout> layouts, Handler handler);
    IpcServer(std::vector<IpcRequestLayout> layouts, PeerHandler handler);
    ~IpcServer();
    IpcServer(const IpcServer&) = delete;
    IpcServer& operator=(const IpcServer&) = delete;

    bool listen(const std::string& path, std::string* error);
    // Readable when there is work: a connection waits, a client sent or can take bytes, or a
    // client's time is up. -1 until listen() succeeds.
    int fd() const { return m_events; }
    // Does the work there is now and returns without waiting.
    void serveReady();
    void close();

private:
    void takeEvents(Clock::time_point now);
    void acceptWaiting(Clock::time_point now);
    void admit(int fd, Clock::time_point now);
    void evictLeastActive();
    void serveRequests(Clock::time_point now);
    void serveConnection(IpcConnection& connection, Clock::time_point now);
    IpcReply answer(const std::string& payload, const IpcConnection& connection) const;
    void expireOverdue(Clock::time_point now);
    void dropFinished();
    void watch(int fd, uint64_t key, uint32_t events, int operation) const;
    void updateWatches();
    void armTimer();

    IpcListener m_listener;
    const std::vector<IpcRequestLayout> m_layouts;
    const PeerHandler m_handler;
    int m_events = -1;
    int m_timer = -1;
    // Keys in arrival order, after the two reserved for the listener and the timer.
    uint64_t m_nextArrival = 2;
    bool m_listening = false;
    Clock::time_point m_listenPausedUntil;
    std::map<uint64_t, std::unique_ptr<IpcConnection>> m_connections;
};

#endif
