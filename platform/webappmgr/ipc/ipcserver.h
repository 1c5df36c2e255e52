// A stand-in's socket server: one request per connection, answered in the order the
// connections arrive, on whatever thread calls serveOne(). Peers of another user, oversized,
// incomplete and malformed requests get an error reply; none of them stops the server.
#ifndef YVK_IPCSERVER_H
#define YVK_IPCSERVER_H

#include "webappmgr/ipc/ipclistener.h"
#include "webappmgr/ipc/ipcreply.h"
#include "webappmgr/ipc/ipcrequest.h"

#include <functional>
#include <string>
#include <vector>

class IpcServer
{
public:
    using Handler = std::function<IpcReply(const IpcRequest&)>;

    IpcServer(std::vector<IpcRequestLayout> layouts, Handler handler);

    bool listen(const std::string& path, std::string* error) { return m_listener.listen(path, error); }
    // Readable when a connection waits.
    int fd() const { return m_listener.fd(); }
    // Answers the next waiting connection; returns at once when none waits.
    void serveOne();
    void close() { m_listener.close(); }

private:
    IpcReply answer(IpcChannel& channel) const;

    IpcListener m_listener;
    const std::vector<IpcRequestLayout> m_layouts;
    const Handler m_handler;
};

#endif
