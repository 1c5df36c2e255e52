/*
 * Decides from time points passed in by the caller when a ping is due and when the silence has
 * lasted too long.
 */
#include "livenesswatch.h"

LivenessWatch::LivenessWatch(Clock::duration hang)
    : m_hang(hang)
    , m_pingPeriod(hang / 4)
{
}

void LivenessWatch::start(Clock::time_point now)
{
    m_running = m_hang > Clock::duration::zero();
    m_lastAnswer = now;
    // Set back to the clock's epoch, so that the first ping is normally due at once.
    m_lastPing = Clock::time_point();
}

bool LivenessWatch::isPingDue(Clock::time_point now) const
{
    return m_running && now - m_lastPing >= m_pingPeriod;
}

bool LivenessWatch::hasHung(Clock::time_point now) const
{
    return m_running && now - m_lastAnswer >= m_hang;
}
