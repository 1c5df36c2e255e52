// Runaway scripts. The script engine can cut any one run of script after the script time
// limit (its own watchdog, switched on by applyToEngine() before the first page exists); the
// page the cut script belonged to would only run it again, and a page that loops forever
// freezes every application of the set. So when the main thread was held for about the limit
// or longer with no event handled in between, and burnt the processor doing it (an idle nested
// event loop is no runaway), the watch closes the application whose object was handling the
// event at the time, or the current application when that event belongs to no window (the
// engine's shared timers run every page's timeouts). The rest of the launcher keeps running.
//
// The engine never asks the page (QWebPage::shouldInterruptJavaScript is not called by this
// engine), and its watchdog does not cut every runaway run: a loop it misses keeps the main
// thread, and the guard's liveness check ends the launcher instead.
#ifndef YVK_RUNAWAYSCRIPTWATCH_H
#define YVK_RUNAWAYSCRIPTWATCH_H

#include <QElapsedTimer>
#include <QThread>

#include <vector>

class LauncherWindow;

class RunawayScriptWatch
{
public:
    // YVK_SCRIPT_TIME_LIMIT_MS, 0..600000; 0 switches both the engine's cut and the watch off
    // (the guard's liveness check still ends a launcher that stops answering). Default 4000.
    static int limitMs();
    // Hands the limit to the engine's watchdog; must run before the engine starts.
    static void applyToEngine();

    // Around every event the application dispatches, at any depth and on any thread; only the
    // main thread's count.
    void begin(QObject* receiver);
    void end();

    // The open window that is receiver or holds it among its descendants; null when none. The
    // receiver may be gone by then: it is only compared, never used.
    static LauncherWindow* windowHolding(const QObject* receiver);

private:
    // Checks the time since the last dispatch began or ended; a stall there belongs to the
    // innermost dispatch open now.
    void noteActivity();
    void closeRunaway(qint64 stalledMs);
    static qint64 threadCpuMs();

    bool watches() const { return m_limitMs > 0 && QThread::currentThread() == m_mainThread; }

    const int m_limitMs = limitMs();
    QThread* const m_mainThread = QThread::currentThread();
    QElapsedTimer m_clock;
    // The receivers of the dispatches open now, innermost last. Plain addresses: a receiver may
    // be in its destructor when its event comes, and no guarded pointer may be made to it then.
    std::vector<const QObject*> m_open;
    qint64 m_lastActivityMs = 0;
    // The processor time of the main thread, read at most every few dozen milliseconds.
    qint64 m_cpuSampleMs = 0;
    qint64 m_cpuSampleAtMs = 0;
};

#endif
