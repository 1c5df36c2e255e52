// The launcher's side of the application manager as the guard sees it: its event socket
// "<runtime dir>/apm.sock", which the launcher serves from APM_Join to APM_Leave.
//
// A launcher that ends in order leaves the application manager (APM_Leave runs at every
// orderly process exit, "terminate" included) and its socket goes with it; a launcher that is
// killed or crashes leaves the socket behind. That is how the guard tells a requested exit
// from a death without being the launcher's parent.
#ifndef YVK_LAUNCHEREVENTSOCKET_H
#define YVK_LAUNCHEREVENTSOCKET_H

#include <string>

class LauncherEventSocket
{
public:
    // Delivers the event to the launcher's callbacks; false with a reason in *error when no
    // receipt came within timeoutMs.
    static bool notify(const char* eventName, int timeoutMs, std::string* error);
    // The socket of a launcher that did not leave the application manager is still there.
    static bool isLeftBehind();
};

#endif
