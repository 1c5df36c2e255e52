// The guard's records in "<runtime dir>/guard/": "guard.log" (what it did and why, also on
// standard error), "events.log" (every event posted to it: the name and the poster's process
// id) and "launcher.log" (the output of the launchers it started). Owner-only files in an
// owner-only directory; nothing is written through a link or into another user's file.
#ifndef YVK_GUARDRECORD_H
#define YVK_GUARDRECORD_H

#include <string>
#include <sys/types.h>

class GuardRecord
{
public:
    GuardRecord();

    void log(const std::string& line);
    void recordEvent(const std::string& eventName, pid_t poster);
    // A descriptor of "launcher.log" opened for appending; -1 when it cannot be opened.
    int openLauncherOutput() const;

private:
    int openForAppend(const char* fileName) const;
    void append(const char* fileName, const std::string& line) const;

    std::string m_dir;
};

#endif
