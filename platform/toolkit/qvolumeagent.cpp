/*
 * Counts requests in an atomic, so concurrent calls are not lost.
 */
#include "toolkit/qvolumeagent.h"

#include <atomic>

namespace {
std::atomic<int> g_restoreCount{0};
}

void QVolumeAgent::restore()
{
    ++g_restoreCount;
}

int QVolumeAgent::restoreCount()
{
    return g_restoreCount;
}
