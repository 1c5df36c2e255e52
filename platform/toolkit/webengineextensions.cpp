#include "toolkit/webengineextensions.h"

#include <QMutex>
#include <QMutexLocker>

#include <atomic>

namespace {
QMutex g_layerSizeMutex;
QSize g_hardwareLayerSize;
std::atomic<unsigned> g_memorySecurityThreshold{0};
// Under a mutex: on the set's 32-bit MIPS a 64-bit atomic is a call into libatomic, which this
// library does not link.
QMutex g_lowMemoryMutex;
unsigned long long g_lowMemoryThreshold = 0;
} // namespace

void setHardwareLayerSize(const QSize& size)
{
    QMutexLocker lock(&g_layerSizeMutex);
    g_hardwareLayerSize = size;
}

QSize hardwareLayerSize()
{
    QMutexLocker lock(&g_layerSizeMutex);
    return g_hardwareLayerSize;
}

void setMemorySecurityThreshold(unsigned threshold)
{
    g_memorySecurityThreshold = threshold;
}

unsigned memorySecurityThreshold()
{
    return g_memorySecurityThreshold;
}

void setLowMemoryThreshold(unsigned long long bytes)
{
    QMutexLocker lock(&g_lowMemoryMutex);
    g_lowMemoryThreshold = bytes;
}

unsigned long long lowMemoryThreshold()
{
    QMutexLocker lock(&g_lowMemoryMutex);
    return g_lowMemoryThreshold;
}
