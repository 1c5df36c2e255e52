// The C entry points of the application manager and of its stand-in seam.
#include "apm/apm.h"
#include "apm/apmstub.h"

#include "apm/apmenvironment.h"
#include "apm/apmeventdelivery.h"
#include "apm/apmeventrecord.h"
#include "apm/apmrecorder.h"
#include "apm/apmsession.h"
#include "apm/detachedprocess.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {
ApmRecorder& recorder()
{
    return ApmRecorder::instance();
}

// Copies text into a caller's buffer of size bytes, cut to fit, always NUL-terminated.
int copyOut(const std::string& text, char* buffer, int size)
{
    // A size of 0 has no room even for the terminator, and a negative one would become huge in the
    // cast below.
    if (!buffer || size <= 0)
        return -1;
    // Ten characters into a buffer of 4 become three and the terminator. The result is still 0, so
    // the caller is not told of the cut.
    const size_t length = std::min(text.size(), static_cast<size_t>(size) - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return 0;
}
} // namespace

extern "C" {

int APM_Join(APM_APP_CTRL_HANDLER_s* handler)
{
    // The APM_ functions record the call before they act or refuse it, so failed calls appear in
    // the record too.
    recorder().recordCall("APM_Join");
    return ApmSession::instance().join(handler);
}

int APM_Leave(void)
{
    recorder().recordCall("APM_Leave");
    ApmSession::instance().leave();
    return 0;
}

int APM_RequestToRunSilent(const char* name)
{
    recorder().recordCall("APM_RequestToRunSilent", {ApmRecorder::field(name)});
    // A null name is recorded but starts nothing.
    return name ? DetachedProcess::start(name) : -1;
}

int APM_PostEvent(const char* target, void* event256)
{
    // The placeholder lets a call with a null event be recorded before it is refused below.
    const std::string name = event256 ? ApmEventRecord::nameOf(event256) : std::string("(null)");
    recorder().recordCall("APM_PostEvent", {ApmRecorder::field(target), name});
    if (!target || !event256)
        return -1;
    // Only an accepted event is recorded here, in addition to the call, and before delivery, so
    // the entry exists by the time the target can react.
    recorder().recordEvent(target, name);
    ApmEventDelivery::deliver(target, name);
    return 0;
}

int APM_RequestToReadEnv(char* buffer, int size)
{
    recorder().recordCall("APM_RequestToReadEnv", {std::to_string(size)});
    std::string text;
    // -1 means either that no environment could be read or, from copyOut, that the buffer is
    // unusable.
    if (!ApmEnvironment::instance().read(&text))
        return -1;
    return copyOut(text, buffer, size);
}

int APM_RequestFocus(void)
{
    recorder().recordCall("APM_RequestFocus");
    // Focus counts as held at once, with no condition; the handler's OnGetFocus is called from
    // APMStub_DeliverFocus.
    ApmSession::instance().setFocusHeld(true);
    return 0;
}

int APM_ReleaseFocus(void)
{
    recorder().recordCall("APM_ReleaseFocus");
    ApmSession::instance().setFocusHeld(false);
    return 0;
}

int APM_RequestResource(int mask)
{
    // The mask is recorded and otherwise unused: any request succeeds.
    recorder().recordCall("APM_RequestResource", {std::to_string(mask)});
    return 0;
}

int APM_ReleaseResource(void)
{
    recorder().recordCall("APM_ReleaseResource");
    return 0;
}

int APM_GetFocusApp(char* buffer, int size)
{
    recorder().recordCall("APM_GetFocusApp", {std::to_string(size)});
    return copyOut(ApmSession::instance().focusApp(), buffer, size);
}

void APMStub_SetEnvironment(const char* text)
{
    ApmEnvironment::instance().set(text);
}

void APMStub_DeliverNotify(const char* eventName)
{
    ApmEventRecord::Bytes record = ApmEventRecord::make(eventName);
    // The lambda owns a copy of the record, so the bytes do not depend on this function's local
    // variable. It is mutable because OnNotify takes a pointer to writable data.
    ApmSession::instance().deliver([record](const APM_APP_CTRL_HANDLER_s& handler) mutable {
        // Callbacks are optional: a handler may leave any of them null, and the delivery then does
        // nothing.
        if (handler.OnNotify)
            handler.OnNotify(APM_NOTIFY_EVENT, record.data());
    });
}

void APMStub_DeliverFocus(int granted)
{
    // The session's state changes before the delivery, so a callback that asks about the focus
    // meets the new state.
    ApmSession::instance().setFocusHeld(granted != 0);
    ApmSession::instance().deliver([granted](const APM_APP_CTRL_HANDLER_s& handler) {
        // Any non-zero value grants: 1 picks OnGetFocus, 0 picks OnLoseFocus.
        int (*callback)(void) = granted ? handler.OnGetFocus : handler.OnLoseFocus;
        if (callback)
            callback();
    });
}

void APMStub_DeliverResource(int granted)
{
    ApmSession::instance().deliver([granted](const APM_APP_CTRL_HANDLER_s& handler) {
        int (*callback)(APM_RESOURCE_e) = granted ? handler.OnGetResource : handler.OnLoseResource;
        // The callback is told of all resources, whatever mask was requested earlier.
        if (callback)
            callback(APM_RESOURCE_ALL);
    });
}

void APMStub_DeliverDestroy(void)
{
    ApmSession::instance().deliver([](const APM_APP_CTRL_HANDLER_s& handler) {
        if (handler.OnDestroy)
            handler.OnDestroy();
    });
}

} // extern "C"
