/*
 * Starts from the default settings and overrides each one whose environment variable holds a whole
 * number within its bounds. A variable that is not set keeps the default without a warning; a
 * rejected one keeps it and adds a line.
 */
#include "guardsettings.h"

#include "fileio/environmentinteger.h"

#include <cstdlib>

namespace {
void readBounded(const char* name, int min, int max, int* value, std::vector<std::string>* warnings)
{
    const char* text = std::getenv(name);
    if (!text)
        return;
    int parsed = 0;
    // Both bounds are themselves valid: YVK_GUARD_DEATH_LIMIT=1000 is taken, while 1001 leaves the
    // limit at 3 and adds a warning.
    if (yvk::parseInteger(text, &parsed) && parsed >= min && parsed <= max) {
        *value = parsed;
        return;
    }
    warnings->push_back(std::string(name) + " must be a whole number from " + std::to_string(min) + " to "
                        + std::to_string(max) + "; keeping " + std::to_string(*value));
}
} // namespace

GuardSettings GuardSettings::fromEnvironment(std::vector<std::string>* warnings)
{
    GuardSettings settings;
    readBounded("YVK_GUARD_DEATH_LIMIT", 1, 1000, &settings.deathLimit, warnings);
    readBounded("YVK_GUARD_DEATH_WINDOW_SECONDS", 1, 86400, &settings.deathWindowSeconds, warnings);
    readBounded("YVK_GUARD_HANG_SECONDS", 0, 600, &settings.hangSeconds, warnings);
    readBounded("YVK_GUARD_RESTORE_PROBATION_SECONDS", 0, 86400, &settings.restoreProbationSeconds, warnings);
    readBounded("YVK_GUARD_LOW_MEMORY_MB", 0, 1048576, &settings.lowMemoryMb, warnings);
    return settings;
}
