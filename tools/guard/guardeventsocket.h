// The guard's own event socket, "<runtime dir>/apm-YVKLauncherMemoryMonitor.sock", where the
// application manager hands over the events posted to the guard. Only one guard serves it: a
// second one finds it answered and gives up. When the socket is removed or replaced (its
// runtime directory cleared away), the guard has nothing left to guard and stops. An event is
// taken only from the process it names as its poster; others are refused.
#ifndef YVK_GUARDEVENTSOCKET_H
#define YVK_GUARDEVENTSOCKET_H

#include "ipc/ipcserver.h"

#include <functional>
#include <string>
#include <sys/types.h>

class GuardEventSocket
{
public:
    using Receiver = std::function<void(const std::string& eventName, pid_t poster)>;

    explicit GuardEventSocket(Receiver receiver);

    // false with a one-line reason in *error.
    bool listen(std::string* error);
    int fd() const { return m_server.fd(); }
    void serveReady() { m_server.serveReady(); }
    bool isStillOurs() const;
    void close() { m_server.close(); }

    static const char* processName() { return "YVKLauncherMemoryMonitor"; }

private:
    IpcServer m_server;
    std::string m_path;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};

#endif
