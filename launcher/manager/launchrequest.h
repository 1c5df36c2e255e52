// One request to open an application: what to open and who asked for it.
#ifndef YVK_LAUNCHREQUEST_H
#define YVK_LAUNCHREQUEST_H

#include <QString>

struct LaunchRequest {
    enum class Origin {
        StartUp,      // named on the command line: opens its command-line URLs as they are
        Middleware,   // the service's launch command
        Portal,       // a tile of the portal, through its extension object
        Restore,      // the checkpoint, after the guard restarted the launcher
        ScriptWindow, // a window a page opened by script, adopted as it is
    };

    QString appName;
    // Empty: the application's own URL from its settings section.
    QString url;
    Origin origin = Origin::Middleware;
};

#endif
