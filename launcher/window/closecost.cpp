#include "window/closecost.h"

#include <algorithm>
#include <atomic>
#include <limits>

namespace {
// The close under way, main thread only; published when its last part ends, so that a reader
// never sees a close half counted.
long long g_currentNs = 0;
// Written by the main thread, read by the service thread; microseconds in 32 bits, which every
// set's CPU updates atomically (a 64-bit atomic needs a library on 32-bit MIPS).
std::atomic<int> g_latestUs{-1};
int g_depth = 0;
} // namespace

double CloseCost::latestMs()
{
    const int us = g_latestUs;
    return us < 0 ? -1.0 : us / 1e3;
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
        g_latestUs = int(std::min<long long>(g_currentNs / 1000, std::numeric_limits<int>::max()));
}
