/*
 * Formats a snapshot of the C library's allocator counters, using mallinfo2() because its fields
 * are wide enough not to wrap on large heaps.
 */
#include "toolkit/qmemorymanager.h"

#include <cstdio>
#include <malloc.h>

QMemoryManager::QMemoryManager(QObject* parent)
    : QObject(parent)
{
}

QString QMemoryManager::getMemoryStatistics(bool print)
{
    const struct mallinfo2 info = mallinfo2();
    // uordblks leaves out mapped blocks, so they are added: 1000 in the heap and 4000 mapped give
    // in-use=5000.
    const QString text = QStringLiteral("memory: heap=%1 mapped=%2 in-use=%3 free=%4 releasable=%5")
                             .arg(info.arena)
                             .arg(info.hblkhd)
                             .arg(info.uordblks + info.hblkhd)
                             .arg(info.fordblks)
                             .arg(info.keepcost);
    if (print)
        std::fprintf(stderr, "%s\n", text.toLatin1().constData());
    return text;
}
