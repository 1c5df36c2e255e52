// The companion "YVKLauncherMemoryMonitor": it records every event posted to it, follows the
// launcher that announced itself ("NotifyGuardYVKLauncherStandby") and, when that launcher
// dies for any reason but a requested exit, starts it again the way it was started and, once
// the new one stands by, asks it to restore the viewer's application ("GuardAskForRestore").
//
// It pings the launcher it follows and ends one whose main thread has stopped answering
// (LivenessWatch). Each death is recorded with its cause. An application that was restored
// and is current again at the next death within its probation is not restored a second time
// (RestoreProbation); a crash loop (CrashLoopBreaker) first drops the restore, then the
// restarts.
//
// Only the launcher it guards is followed: a standby counts only from a process that runs the
// launcher program installed beside the guard, and never while the launcher it follows lives.
#ifndef YVK_GUARD_H
#define YVK_GUARD_H

#include "crashloopbreaker.h"
#include "guardeventsocket.h"
#include "guardrecord.h"
#include "guardsettings.h"
#include "launcherdeath.h"
#include "launchrecord.h"
#include "livenesswatch.h"
#include "memorykillevidence.h"
#include "processwatch.h"
#include "restoreprobation.h"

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

    // The launcher program beside this guard's own.
    static std::string launcherProgram();

private:
    using Clock = std::chrono::steady_clock;

    void receive(const std::string& eventName, pid_t poster);
    bool acceptsStandby(pid_t poster);
    void follow(pid_t launcher);
    void checkLiveness();
    void endHungLauncher();
    void onLauncherEnded();
    LauncherDeath describeDeath();
    RestartDecision decideRestart(const LauncherDeath& death);
    void restart(RestartDecision decision, const std::string& application);
    void askForRestore(pid_t launcher);
    void waitForWork();

    const GuardSettings m_settings;
    const std::string m_launcherProgram;
    GuardRecord m_record;
    CrashLoopBreaker m_breaker;
    RestoreProbation m_probation;
    LivenessWatch m_liveness;
    MemoryKillEvidence m_memory;
    GuardEventSocket m_socket;
    LaunchRecord m_launch;
    ProcessWatch m_watch;
    Clock::time_point m_launcherSince; // when the followed launcher was started or first seen
    bool m_endedForHang = false;
    pid_t m_standbyPoster = 0;   // announced during the last request; followed after its receipt
    pid_t m_awaitingRestore = 0; // a restarted launcher that is asked to restore once it stands by
    std::string m_restoring;     // the application that launcher is asked to restore
};

#endif
