// Decides what a death of the launcher leads to, from how many deaths fell within the window:
// fewer than the limit restore the application the viewer had, the limit-th starts the
// launcher afresh (its home application, the portal), any further one starts nothing.
#ifndef YVK_CRASHLOOPBREAKER_H
#define YVK_CRASHLOOPBREAKER_H

#include <chrono>
#include <deque>

enum class RestartDecision {
    Restore,
    StartWithoutRestore,
    GiveUp,
};

class CrashLoopBreaker
{
public:
    using Clock = std::chrono::steady_clock;

    CrashLoopBreaker(int deathLimit, Clock::duration window);

    RestartDecision recordDeath(Clock::time_point when);
    // Deaths within the window that ends at the last recorded one.
    int deathsInWindow() const { return static_cast<int>(m_deaths.size()); }

private:
    const int m_deathLimit;
    const Clock::duration m_window;
    std::deque<Clock::time_point> m_deaths;
};

#endif
