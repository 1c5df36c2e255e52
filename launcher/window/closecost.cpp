#include "window/closecost.h"

#include <atomic>

namespace {
// The close under way, main thread only; published when its last part ends, so that a reader
// never sees a close half counted.
long long g_currentNs = 0;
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
    , m_part(part)
{
    if (m_outermost && part == Starts)
        g_currentNs = 0;
}

CloseCost::Scope::~Scope()
{
    --g_depth;
    if (!m_outermost)
        return;
    const auto spent = std::chrono::steady_clock::now() - m_start;
    g_currentNs += std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count();
    if (m_part == Ends)
        g_latestNs = g_currentNs;
}
