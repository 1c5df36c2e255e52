// What the guard is told by its environment: how many deaths of the launcher within how many
// seconds make a crash loop. A value that is not a whole number in range is reported and the
// default kept.
#ifndef YVK_GUARDSETTINGS_H
#define YVK_GUARDSETTINGS_H

#include <string>
#include <vector>

struct GuardSettings
{
    int deathLimit = 3;      // YVK_GUARD_DEATH_LIMIT, 1..1000
    int deathWindowSeconds = 60; // YVK_GUARD_DEATH_WINDOW_SECONDS, 1..86400

    // Reads the environment; one line per rejected value in *warnings.
    static GuardSettings fromEnvironment(std::vector<std::string>* warnings);
};

#endif
