// Setting the system clock from the deployment's time servers.
#ifndef YVK_TIMESYNC_H
#define YVK_TIMESYNC_H

#include <QByteArray>
#include <QList>

// Where the clock is set from. The build settings give them; none by default, so that no
// traffic leaves the set unless the deployment asks for it.
struct TimeSyncTargets {
    QByteArray pingAddress;     // pinged once first; empty: no ping
    QList<QByteArray> servers;  // ntpdate servers, tried in this order
};

TimeSyncTargets timeSyncTargets();
// Replaces the build settings for the rest of the process (tests hand in local names).
void setTimeSyncTargets(const TimeSyncTargets& targets);

// Pings the address once, then tries each server in turn until one succeeds. Blocks until the
// commands end; true when a server set the clock.
bool syncSystemTimeWithNtp();

#endif
