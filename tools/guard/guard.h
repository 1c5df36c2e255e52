// The companion "YVKLauncherMemoryMonitor": it records every event posted to it, follows the
// launcher that announced itself ("NotifyGuardYVKLauncherStandby") and, when that launcher
// dies for any reason but a requested exit, starts it again the way it was started and, once
// the new one stands by, asks it to restore the viewer's application ("GuardAskForRestore").
// A crash loop (CrashLoopBreaker) first drops the restore, then the restarts.
#ifndef YVK_GUARD_H
#define YVK_GUARD_H

#include "crashloopbreaker.h"
#include "guardeventsocket.h"
#include "guardrecord.h"
#include "guardsettings.h"
#include "launchrecord.h"
#include "processwatch.h"

#include <string>
#include <sys/types.h>

class Guard
{
public:
    explicit Guard(const GuardSettings& settings);

    // Serves until stop() or until its event socket is taken away. 1 when it cannot serve
    // (another guard already does), else 0.
    int run();
    // Safe from a signal handler.
    static void stop();

    GuardRecord& record() { return m_record; }

private:
    void receive(const std::string& eventName, pid_t poster);
    void follow(pid_t launcher);
    void onLauncherEnded();
    void restart(RestartDecision decision);
    void askForRestore(pid_t launcher);
    void waitForWork();

    const GuardSettings m_settings;
    GuardRecord m_record;
    CrashLoopBreaker m_breaker;
    GuardEventSocket m_socket;
    LaunchRecord m_launch;
    ProcessWatch m_watch;
    pid_t m_standbyPoster = 0;   // announced during the last request; followed after its receipt
    pid_t m_awaitingRestore = 0; // a restarted launcher that is asked to restore once it stands by
};

#endif
