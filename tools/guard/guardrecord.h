// The guard's records in "<runtime dir>/guard/": "guard.log" (what it did and why, also on
// standard error), "events.log" (the events posted to it but the launcher's answers to its
// pings: the name and the poster's process id), "deaths.log" (each death of the launcher, see
// LauncherDeath) and "launcher.log" (the output of the launchers it started). Owner-only
// files in an owner-only directory; nothing is written through a link or into another user's
// file.
#ifndef YVK_GUARDRECORD_H
#define YVK_GUARDRECORD_H

#include "launcherdeath.h"

#include <string>
#include <sys/types.h>

class GuardRecord
{
public:
    GuardRecord();

    void log(const std::string& line);
    void recordEvent(const std::string& eventName, pid_t poster);
    void recordDeath(const LauncherDeath& death);
    // A descriptor of "launcher.log" opened for appending; -1 when it cannot be opened.
    int openLauncherOutput() const;

private:
    int openForAppend(const char* fileName) const;
    void append(const char* fileName, const std::string& line) const;

    std::string m_dir;
};

#endif
