// Front-panel feedback for remote-control activity reported by a kernel module over netlink.
//
// The middleware creates the singleton and calls Start() on a thread it dedicates to it:
// Start() announces the watcher to the module, passes it the lines of "/config/irrepeatkey",
// and from then on restarts the automatic-standby countdown and blinks the front LED once for
// every burst of messages the module sends.
#ifndef LINKWATCH_H
#define LINKWATCH_H

class __attribute__((visibility("default"))) Linkwatch {
public:
    static Linkwatch* GetInstance();
    static void ReleaseInstance();

    // -1 when the socket cannot be set up; otherwise it never returns.
    int Start();
    // The watcher runs until the process ends; kept for the middleware's interface.
    int Stop();

private:
    Linkwatch() = default;
    ~Linkwatch() = default;
    Linkwatch(const Linkwatch&) = delete;
    Linkwatch& operator=(const Linkwatch&) = delete;

    static Linkwatch* m_instance;
};

#endif
