#include "launcherdeath.h"

#include "fileio/recordline.h"

namespace {
// recordField turns tabs into '?' as well, so the separators stay the only ones; an empty
// field shows as "-" so the columns stay countable.
std::string field(const std::string& text)
{
    return text.empty() ? std::string("-") : yvk::recordField(text);
}
} // namespace

std::string LauncherDeath::causeText() const
{
    switch (cause) {
    case DeathCause::Hang:
        return "hang";
    case DeathCause::MemoryKill:
        return "memory kill";
    case DeathCause::Signal:
        return "signal " + std::to_string(detail);
    case DeathCause::Exit:
        return "exit status " + std::to_string(detail);
    case DeathCause::Unknown:
        break;
    }
    return "unknown";
}

std::string LauncherDeath::recordLine() const
{
    char stamp[32] = "";
    std::tm utc{};
    if (gmtime_r(&when, &utc))
        std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return std::string(stamp) + '\t' + causeText() + '\t' + field(application) + '\t'
        + field(url) + '\t' + std::to_string(uptimeSeconds);
}
