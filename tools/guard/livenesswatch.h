// Whether the launcher's main thread still answers. The guard pings the launcher
// ("GuardPing") and the main thread answers with "NotifyGuardYVKLauncherAlive"; a launcher
// that has given no answer for the hang time is hung. The watch starts with the launcher's
// standby, the first moment its main thread can answer.
#ifndef YVK_LIVENESSWATCH_H
#define YVK_LIVENESSWATCH_H

#include <chrono>

class LivenessWatch
{
public:
    using Clock = std::chrono::steady_clock;

    // hang of zero never finds a launcher hung.
    explicit LivenessWatch(Clock::duration hang);

    void start(Clock::time_point now);
    void stop() { m_running = false; }
    bool isRunning() const { return m_running; }

    void onAlive(Clock::time_point now) { m_lastAnswer = now; }
    // Four pings within the hang time: one ping lost alone never makes a hang.
    bool isPingDue(Clock::time_point now) const;
    void onPingSent(Clock::time_point now) { m_lastPing = now; }
    bool hasHung(Clock::time_point now) const;
    Clock::duration silentFor(Clock::time_point now) const { return now - m_lastAnswer; }

private:
    const Clock::duration m_hang;
    const Clock::duration m_pingPeriod;
    bool m_running = false;
    Clock::time_point m_lastAnswer;
    Clock::time_point m_lastPing;
};

#endif
