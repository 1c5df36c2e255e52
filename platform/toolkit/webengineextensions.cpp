#include "toolkit/webengineextensions.h"

#include <QMutex>
#include <QMutexLocker>

#include <atomic>

namespace {
QMutex g_layerSizeMutex;
QSize g_hardwareLayerSize;
std::atomic<unsigned> g_memorySecurityThreshold{0};
std::atomic<unsigned long long> g_lowMemoryThreshold{0};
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
    g_lowMemoryThreshold = bytes;
}

unsigned long long lowMemoryThreshold()
{
    return g_lowMemoryThreshold;
}
