/*
 * Keeps death times in the order they are recorded, drops those that have aged out of the window
 * and turns the remaining count into a decision.
 */
#include "crashloopbreaker.h"

CrashLoopBreaker::CrashLoopBreaker(int deathLimit, Clock::duration window)
    : m_deathLimit(deathLimit)
    , m_window(window)
{
}

RestartDecision CrashLoopBreaker::recordDeath(Clock::time_point when)
{
    m_deaths.push_back(when);
    // A death exactly one window old no longer counts: with 60 s, deaths at 0 and 60 leave one.
    while (!m_deaths.empty() && when - m_deaths.front() >= m_window)
        m_deaths.pop_front();
    const int deaths = deathsInWindow();
    // With a limit of 3, counts 1 and 2 restore, 3 starts without restoring and 4 gives up.
    if (deaths < m_deathLimit)
        return RestartDecision::Restore;
    return deaths == m_deathLimit ? RestartDecision::StartWithoutRestore : RestartDecision::GiveUp;
}
