#include "window/closecost.h"

#include <atomic>

namespace {
// Written by the main thread, read by the service thread.
std::atomic<long long> g_latestNs{-1};
int g_depth = 0;
} // namespace

double CloseCost::latestMs()
{
    const long long ns = g_latestNs;
    return ns < 0 ? -1.0 : ns / 1e6;
}

CloseCost::Scope::Scope(Part part)
    : m_start(std::chrono::steady_clock::now())
    , m_outermost(g_depth++ == 0)
{
    if (m_outermost && part == Starts)
        g_latestNs = 0;
}

CloseCost::Scope::~Scope()
{
    --g_depth;
    if (!m_outermost)
        return;
    const auto spent = std::chrono::steady_clock::now() - m_start;
    long long total = g_latestNs;
    g_latestNs = (total < 0 ? 0 : total) + std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count();
}
