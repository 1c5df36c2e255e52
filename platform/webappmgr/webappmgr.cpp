// The C entry points of the web-app-manager service.
#include "webappmgr/webappmgr.h"

#include "webappmgr/webappmgrservice.h"

namespace {
// The service is built by whichever entry point runs first, so callbacks can be registered before
// or after the start.
WebAppMgrService& service()
{
    return WebAppMgrService::instance();
}
} // namespace

extern "C" {

// A request served before its callback is registered gets an error reply, so register first and
// start last.
int WebAppMgrService_Instantiate(void)
{
    return service().instantiate();
}

int WebAppMgr_RegisterRcvKeyEvt(WebAppMgr_RcvKeyEvtCallback callback)
{
    // The member pointer picks the slot and must agree with the callback's type. The seven
    // callback signatures all differ, so pairing a callback with another kind's slot does not
    // compile.
    return service().registerCallback(&WebAppMgrCallbacks::key, callback);
}

int WebAppMgr_RegisterRcvMouseEvt(WebAppMgr_RcvMouseEvtCallback callback)
{
    return service().registerCallback(&WebAppMgrCallbacks::mouse, callback);
}

int WebAppMgr_RegisterLoadPage(WebAppMgr_LoadPageCallback callback)
{
    return service().registerCallback(&WebAppMgrCallbacks::loadPage, callback);
}

int WebAppMgr_RegisterUnloadPage(WebAppMgr_UnloadPageCallback callback)
{
    return service().registerCallback(&WebAppMgrCallbacks::unloadPage, callback);
}

int WebAppMgr_RegisterSetPageVisible(WebAppMgr_SetPageVisibleCallback callback)
{
    return service().registerCallback(&WebAppMgrCallbacks::setPageVisible, callback);
}

int WebAppMgr_RegisterSendCommand(WebAppMgr_SendCommandCallback callback)
{
    return service().registerCallback(&WebAppMgrCallbacks::command, callback);
}

int WebAppMgr_RegisterSendQuery(WebAppMgr_SendQueryCallback callback)
{
    return service().registerCallback(&WebAppMgrCallbacks::query, callback);
}

} // extern "C"
