// The application manager's event socket, "<runtime dir>/apm.sock": a tool delivers events to
// the joined process through it (apmcontrolprotocol.h). It is served on the library's own
// thread, so deliveries keep their order with everything else the callbacks get.
#ifndef YVK_APMCONTROLSERVER_H
#define YVK_APMCONTROLSERVER_H

#include "ipc/ipcserver.h"

class ApmControlServer
{
public:
    ApmControlServer();

    // false, with a line on standard error, when the socket cannot be served.
    bool listen();
    int fd() const { return m_server.fd(); }
    void serveReady() { m_server.serveReady(); }
    void close() { m_server.close(); }

private:
    static IpcReply deliver(const IpcRequest& request);

    IpcServer m_server;
};

#endif
