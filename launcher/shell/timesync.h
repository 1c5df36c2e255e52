// Setting the system clock from the deployment's time servers.
#ifndef YVK_TIMESYNC_H
#define YVK_TIMESYNC_H

// Pings the configured address once, then tries each configured ntpdate server in turn until
// one succeeds. Blocks until the commands end. The servers are a build setting (none by default).
void syncSystemTimeWithNtp();

#endif
