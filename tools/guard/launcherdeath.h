// One death of the launcher as the guard keeps it in "<runtime dir>/guard/deaths.log", one
// line each, fields separated by tabs: when (UTC), the cause, the application and URL of the
// checkpoint at that moment, and how long that launcher had run.
#ifndef YVK_LAUNCHERDEATH_H
#define YVK_LAUNCHERDEATH_H

#include <ctime>
#include <string>

enum class DeathCause {
    Hang,       // the guard ended it: its main thread stopped answering
    MemoryKill, // SIGKILL from the kernel's out-of-memory killer, or while memory was low
    Signal,     // any other signal (a crash, a kill from outside)
    Exit,       // it exited without leaving the application manager
    Unknown,    // not the guard's child: only its parent learns how it ended
};

struct LauncherDeath
{
    std::time_t when = 0;
    DeathCause cause = DeathCause::Unknown;
    int detail = 0; // the signal or the exit status
    std::string application;
    std::string url;
    long uptimeSeconds = 0;

    // "hang", "memory kill", "signal 11", "exit status 1", "unknown".
    std::string causeText() const;
    // The record line, without its line break; no field can break or split it.
    std::string recordLine() const;
};

#endif
