/*
 * Sets the system clock by running ping and ntpdate through the shell, with the targets held in
 * one process-wide value. That value starts from the build macros and can be replaced at run time,
 * and the mutex covers both its reads and its writes. A synchronisation works on its own copy, so
 * a replacement made meanwhile counts from the next run.
 */
#include "shell/timesync.h"

#include "tracesink.h"

#include <QMutex>
#include <QMutexLocker>

#include <cstdio>
#include <cstdlib>

#ifndef YVK_TIME_SERVERS
#define YVK_TIME_SERVERS ""
#endif
#ifndef YVK_PING_ADDRESS
#define YVK_PING_ADDRESS ""
#endif

namespace {

TimeSyncTargets builtInTargets()
{
    TimeSyncTargets targets;
    targets.pingAddress = QByteArray(YVK_PING_ADDRESS);
    // Stray separators do no harm: "a;;b;" splits into four parts, two of them empty, and leaves
    // the servers a and b.
    for (const QByteArray& server : QByteArray(YVK_TIME_SERVERS).split(';')) {
        if (!server.isEmpty())
            targets.servers.append(server);
    }
    return targets;
}

// The synchronisation runs on the application manager's thread.
QMutex g_targetsMutex;
TimeSyncTargets g_targets = builtInTargets();

} // namespace

TimeSyncTargets timeSyncTargets()
{
    QMutexLocker lock(&g_targetsMutex);
    return g_targets;
}

void setTimeSyncTargets(const TimeSyncTargets& targets)
{
    QMutexLocker lock(&g_targetsMutex);
    g_targets = targets;
}

bool syncSystemTimeWithNtp()
{
    fprintf(stderr, "force ntpdate sync system datetime.\n");
    // The copy frees the lock before a command runs, so a setter never waits for a slow ping or
    // ntpdate.
    const TimeSyncTargets targets = timeSyncTargets();
    if (!targets.pingAddress.isEmpty()) {
        // An unanswered ping does not stop the attempts below.
        const int ignored = system(QByteArray("ping -c 1 " + targets.pingAddress + " >/dev/null 2>&1").constData());
        (void)ignored;
    }
    for (const QByteArray& server : targets.servers) {
        if (server.isEmpty())
            continue;
        const QByteArray command = "ntpdate " + server;
        fprintf_ptr(stderr, "[YVK] Tring Syncing System Time with %s ...\n", command.constData());
        // A command that cannot start or exits non-zero moves on to the next server.
        if (system(command.constData()) == 0) {
            fprintf_ptr(stderr, "[YVK] Sync System Time with %s Succeed.\n", command.constData());
            return true;
        }
        fprintf_ptr(stderr, "[YVK] Sync System Time with %s FAILED!!\n", command.constData());
    }
    fprintf(stderr, "%s[%4d]: Failed to sync system time with NTP Servers!!\n", "main", __LINE__);
    return false;
}
