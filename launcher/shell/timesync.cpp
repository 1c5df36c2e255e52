#include "shell/timesync.h"

#include "tracesink.h"

#include <QByteArray>
#include <QList>

#include <cstdio>
#include <cstdlib>

#ifndef YVK_TIME_SERVERS
#define YVK_TIME_SERVERS ""
#endif
#ifndef YVK_PING_ADDRESS
#define YVK_PING_ADDRESS ""
#endif

void syncSystemTimeWithNtp()
{
    fprintf(stderr, "force ntpdate sync system datetime.\n");
    const QByteArray pingAddress(YVK_PING_ADDRESS);
    if (!pingAddress.isEmpty()) {
        const int ignored = system(QByteArray("ping -c 1 " + pingAddress + " >/dev/null 2>&1").constData());
        (void)ignored;
    }
    const QList<QByteArray> servers = QByteArray(YVK_TIME_SERVERS).split(';');
    for (const QByteArray& server : servers) {
        if (server.isEmpty())
            continue;
        const QByteArray command = "ntpdate " + server;
        fprintf_ptr(stderr, "[YVK] Tring Syncing System Time with %s ...\n", command.constData());
        if (system(command.constData()) == 0) {
            fprintf_ptr(stderr, "[YVK] Sync System Time with %s Succeed.\n", command.constData());
            return;
        }
        fprintf_ptr(stderr, "[YVK] Sync System Time with %s FAILED!!\n", command.constData());
    }
    fprintf(stderr, "%s[%4d]: Failed to sync system time with NTP Servers!!\n", "main", __LINE__);
}
