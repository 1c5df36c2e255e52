// An application the guard had restored is restored at most once: when the launcher dies
// again with that application still current before it has run for the probation time, the
// application is taken for the cause and the launcher starts on its own application instead.
#ifndef YVK_RESTOREPROBATION_H
#define YVK_RESTOREPROBATION_H

#include <chrono>
#include <string>

class RestoreProbation
{
public:
    using Clock = std::chrono::steady_clock;

    // A probation of zero blames nothing.
    explicit RestoreProbation(Clock::duration probation)
        : m_probation(probation)
    {
    }

    void onRestored(const std::string& application, Clock::time_point when)
    {
        m_application = application;
        m_restoredAt = when;
    }
    void forget() { m_application.clear(); }

    // The death, with application current, came too soon after its restore.
    bool blames(const std::string& application, Clock::time_point death) const
    {
        return !m_application.empty() && application == m_application && death - m_restoredAt < m_probation;
    }

private:
    const Clock::duration m_probation;
    std::string m_application;
    Clock::time_point m_restoredAt;
};

#endif
