// Where a launch spends its time: for each application launched, the moments the command was
// received (or, for the start application, the process started and the program was loaded),
// its window was created, its first page started loading, was first laid out and finished
// loading, and the page's own load event. Kept for the last few launches; read over the
// service (the timeline query) from any thread.
#ifndef YVK_LAUNCHTIMELINE_H
#define YVK_LAUNCHTIMELINE_H

#include <QByteArray>
#include <QString>

#include <chrono>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

class LauncherWindow;

class LaunchTimeline
{
public:
    using Clock = std::chrono::steady_clock;

    static LaunchTimeline& instance();

    // A launch of appName was asked for (any thread).
    void commandReceived(const QString& appName);
    // The window of the latest launch was created (main thread); its first page load is
    // followed. A window that no command asked for (the start application) begins a launch
    // that counts from the process's start.
    void windowCreated(LauncherWindow* window);

    // The latest launch: "app NAME", then one "STAGE MILLISECONDS" line per stage in the order
    // they happened, counted from the first stage; empty before any launch. Then, once a window
    // has closed, "close main thread MILLISECONDS": the main thread's time spent on the latest close.
    QByteArray latest() const;

private:
    struct Launch
    {
        quint64 serial = 0;
        QString appName;
        bool hasWindow = false;
        std::vector<std::pair<const char*, Clock::time_point>> stages;
    };

    LaunchTimeline() = default;
    Launch& begin(const QString& appName);
    void mark(quint64 serial, const char* stage, Clock::time_point when);
    void followFirstLoad(LauncherWindow* window, quint64 serial);

    mutable std::mutex m_mutex;
    std::deque<Launch> m_launches;
    quint64 m_nextSerial = 1;
};

#endif
