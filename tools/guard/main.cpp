// The companion "YVKLauncherMemoryMonitor", which the launcher starts through the application
// manager: it brings a launcher that died back with the application the viewer had.
#include "guard.h"
#include "guardsettings.h"

#include <csignal>
#include <cstring>

namespace {
void onStopSignal(int)
{
    Guard::stop();
}

void installSignalHandlers()
{
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    // Its standard error may be a pipe whose reader has gone (the launcher that started it).
    signal(SIGPIPE, SIG_IGN);
}
} // namespace

int main()
{
    installSignalHandlers();
    std::vector<std::string> warnings;
    const GuardSettings settings = GuardSettings::fromEnvironment(&warnings);
    Guard guard(settings);
    for (const std::string& warning : warnings)
        guard.record().log(warning);
    return guard.run();
}
