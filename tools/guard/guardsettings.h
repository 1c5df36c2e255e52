// What the guard is told by its environment: how many deaths of the launcher within how many
// seconds make a crash loop, how long a launcher may leave its pings unanswered before it
// counts as hung, how long a restored application must run before a death with it is no
// longer blamed on it, and below how much available memory a SIGKILL counts as a memory kill.
// A value that is not a whole number in range is reported and the default kept.
#ifndef YVK_GUARDSETTINGS_H
#define YVK_GUARDSETTINGS_H

#include <string>
#include <vector>

struct GuardSettings
{
    int deathLimit = 3;      // YVK_GUARD_DEATH_LIMIT, 1..1000
    int deathWindowSeconds = 60; // YVK_GUARD_DEATH_WINDOW_SECONDS, 1..86400
    int hangSeconds = 8; // YVK_GUARD_HANG_SECONDS, 0..600; 0: no liveness check
    // YVK_GUARD_RESTORE_PROBATION_SECONDS, 0..86400; 0: every death restores (the crash-loop
    // limit aside).
    int restoreProbationSeconds = 60;
    // YVK_GUARD_LOW_MEMORY_MB, 0..1048576: a SIGKILL while less memory is available counts as
    // a memory kill; 0: only the kernel's own count of memory kills does.
    int lowMemoryMb = 40;

    // Reads the environment; one line per rejected value in *warnings.
    static GuardSettings fromEnvironment(std::vector<std::string>* warnings);
};

#endif
