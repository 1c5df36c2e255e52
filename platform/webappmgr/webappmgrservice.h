// The service behind webappmgr.h: the registered callbacks and the thread that serves the
// socket and calls them. Lives, once started, until the process ends.
#ifndef YVK_WEBAPPMGRSERVICE_H
#define YVK_WEBAPPMGRSERVICE_H

#include "webappmgr/webappmgr.h"

#include "ipc/ipcserver.h"

#include <mutex>

struct WebAppMgrCallbacks
{
    WebAppMgr_RcvKeyEvtCallback key = nullptr;
    WebAppMgr_RcvMouseEvtCallback mouse = nullptr;
    WebAppMgr_LoadPageCallback loadPage = nullptr;
    WebAppMgr_UnloadPageCallback unloadPage = nullptr;
    WebAppMgr_SetPageVisibleCallback setPageVisible = nullptr;
    WebAppMgr_SendCommandCallback command = nullptr;
    WebAppMgr_SendQueryCallback query = nullptr;
};

class WebAppMgrService
{
public:
    static WebAppMgrService& instance();

    int instantiate();

    template <typename Callback>
    int registerCallback(Callback WebAppMgrCallbacks::*slot, Callback callback)
    {
        if (!callback)
            return -1;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_callbacks.*slot = callback;
        return 0;
    }

private:
    WebAppMgrService();
    void serveForever();
    IpcReply handle(const IpcRequest& request) const;

    mutable std::mutex m_mutex;
    WebAppMgrCallbacks m_callbacks;
    bool m_serving = false;
    IpcServer m_server;
};

#endif
