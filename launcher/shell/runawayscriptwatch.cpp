#include "shell/runawayscriptwatch.h"

#include "fileio/environmentinteger.h"
#include "manager/orlixwebmanager.h"
#include "window/launcherwindow.h"

#include <QTimer>
#include <QPointer>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {
constexpr int kDefaultLimitMs = 4000;
constexpr int kMaxLimitMs = 600000;
// Reading the thread's processor time is a system call: not for every event.
constexpr qint64 kCpuSamplePeriodMs = 50;
} // namespace

int RunawayScriptWatch::limitMs()
{
    const char* text = std::getenv("YVK_SCRIPT_TIME_LIMIT_MS");
    if (!text)
        return kDefaultLimitMs;
    int value = 0;
    if (yvk::parseInteger(text, &value) && value >= 0 && value <= kMaxLimitMs)
        return value;
    std::fprintf(stderr, "[YVK]YVK_SCRIPT_TIME_LIMIT_MS must be a whole number from 0 to %d; keeping %d\n",
                 kMaxLimitMs, kDefaultLimitMs);
    return kDefaultLimitMs;
}

void RunawayScriptWatch::applyToEngine()
{
    // The engine reads its options from JSC_* variables once, when it starts.
    setenv("JSC_watchdog", std::to_string(limitMs()).c_str(), 1);
}

void RunawayScriptWatch::begin(QObject* receiver)
{
    if (!watches())
        return;
    noteActivity();
    m_open.emplace_back(receiver);
}

void RunawayScriptWatch::end()
{
    if (!watches() || m_open.empty())
        return;
    noteActivity();
    m_open.pop_back();
}

void RunawayScriptWatch::noteActivity()
{
    if (!m_clock.isValid()) {
        m_clock.start();
        m_cpuSampleMs = threadCpuMs();
    }
    const qint64 now = m_clock.elapsed();
    const qint64 stalled = now - m_lastActivityMs;
    m_lastActivityMs = now;
    // The engine's watchdog counts from its own start and may cut a run a little before the
    // limit as seen from here.
    const qint64 runaway = m_limitMs - m_limitMs / 10;
    if (stalled < runaway && now - m_cpuSampleAtMs < kCpuSamplePeriodMs)
        return;
    const qint64 cpu = threadCpuMs();
    const qint64 burnt = cpu - m_cpuSampleMs;
    m_cpuSampleMs = cpu;
    m_cpuSampleAtMs = now;
    // Other processes share the processor: a quarter of the time spent computing is a runaway
    // already (here a 2 s run got under 1 s of processor time), while a nested event loop that
    // waits spends next to none.
    if (stalled >= runaway && burnt >= m_limitMs / 4)
        closeRunaway(stalled);
}

void RunawayScriptWatch::closeRunaway(qint64 stalledMs)
{
    LauncherWindow* window = m_open.empty() ? nullptr : windowHolding(m_open.back());
    if (window) {
        std::fprintf(stderr, "[YVK]Script of application %s held the main thread %lld ms (the limit is %d ms): "
                             "closing it\n",
                     qPrintable(window->appName()), static_cast<long long>(stalledMs), m_limitMs);
    } else {
        window = orlixWebManager::getCurrentLauncherWindow();
        std::fprintf(stderr, "[YVK]A script held the main thread %lld ms (the limit is %d ms) and cannot be traced "
                             "to a window: closing the current application %s\n",
                     static_cast<long long>(stalledMs), m_limitMs, window ? qPrintable(window->appName()) : "(none)");
    }
    if (!window)
        return;
    // After the event that took so long has been handed back, not inside it.
    QPointer<LauncherWindow> target(window);
    QTimer::singleShot(0, [target] {
        if (target && orlixWebManager::isInitialized())
            orlixWebManager::getInstance(nullptr)->requestClose(target, true);
    });
}

qint64 RunawayScriptWatch::threadCpuMs()
{
    timespec spent{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spent);
    return static_cast<qint64>(spent.tv_sec) * 1000 + spent.tv_nsec / 1000000;
}

LauncherWindow* RunawayScriptWatch::windowHolding(const QObject* receiver)
{
    if (!receiver)
        return nullptr;
    for (LauncherWindow* window : orlixWebManager::windowList()) {
        if (window == receiver)
            return window;
        for (const QObject* descendant : window->findChildren<QObject*>())
            if (descendant == receiver)
                return window;
    }
    return nullptr;
}
