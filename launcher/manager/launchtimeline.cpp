#include "manager/launchtimeline.h"

#include "window/closecost.h"
#include "window/launcherwindow.h"

#include <QDateTime>
#include <QFile>
#include <QTimer>
#include <QWebFrame>
#include <QWebPage>

#include <algorithm>
#include <ctime>
#include <memory>
#include <unistd.h>

namespace {
constexpr size_t kLaunchesKept = 8;

// Set while the program's static objects are made: after the dynamic loader, before main().
const LaunchTimeline::Clock::time_point g_programLoaded = LaunchTimeline::Clock::now();

// The kernel's start time of this process, in clock ticks since boot; the monotonic clock counts
// from boot too on a set that never suspends.
LaunchTimeline::Clock::time_point processStarted()
{
    QFile stat("/proc/self/stat");
    if (!stat.open(QIODevice::ReadOnly))
        return g_programLoaded;
    const QByteArray line = stat.readAll();
    // Field 22; the command name in parentheses may hold blanks, so count after its end.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    bool ok = false;
    const qint64 ticks = fields.value(19).toLongLong(&ok);
    timespec boot{};
    if (!ok || clock_gettime(CLOCK_BOOTTIME, &boot) != 0)
        return g_programLoaded;
    const auto sinceBoot = std::chrono::seconds(boot.tv_sec) + std::chrono::nanoseconds(boot.tv_nsec);
    const auto startedAfterBoot = std::chrono::nanoseconds(ticks * (1000000000LL / sysconf(_SC_CLK_TCK)));
    const auto age = std::chrono::duration_cast<LaunchTimeline::Clock::duration>(sinceBoot - startedAfterBoot);
    return std::min(LaunchTimeline::Clock::now() - age, g_programLoaded);
}

// The page's load event as its own clock saw it, on ours; none when the page has no timing.
bool pageLoadEvent(QWebFrame* frame, LaunchTimeline::Clock::time_point* when)
{
    const qint64 loadEventMs = frame->evaluateJavaScript("window.performance && performance.timing.loadEventStart")
                                   .toLongLong();
    if (loadEventMs <= 0)
        return false;
    const qint64 agoMs = QDateTime::currentMSecsSinceEpoch() - loadEventMs;
    *when = LaunchTimeline::Clock::now() - std::chrono::milliseconds(std::max<qint64>(agoMs, 0));
    return true;
}
} // namespace

LaunchTimeline& LaunchTimeline::instance()
{
    static LaunchTimeline timeline;
    return timeline;
}

LaunchTimeline::Launch& LaunchTimeline::begin(const QString& appName)
{
    if (m_launches.size() == kLaunchesKept)
        m_launches.pop_front();
    m_launches.push_back(Launch{m_nextSerial++, appName, false, {}});
    return m_launches.back();
}

void LaunchTimeline::commandReceived(const QString& appName)
{
    const Clock::time_point now = Clock::now();
    std::lock_guard<std::mutex> lock(m_mutex);
    begin(appName).stages.emplace_back("command received", now);
}

void LaunchTimeline::windowCreated(LauncherWindow* window)
{
    const Clock::time_point now = Clock::now();
    quint64 serial = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A launch that opened no window (already running, refused) is not this window's.
        if (m_launches.empty() || m_launches.back().hasWindow
            || m_launches.back().appName.compare(window->appName(), Qt::CaseInsensitive) != 0) {
            Launch& launch = begin(window->appName());
            launch.stages.emplace_back("process started", processStarted());
            launch.stages.emplace_back("program loaded", g_programLoaded);
        }
        Launch& launch = m_launches.back();
        launch.hasWindow = true;
        launch.appName = window->appName();
        launch.stages.emplace_back("window created", now);
        serial = launch.serial;
    }
    followFirstLoad(window, serial);
}

void LaunchTimeline::followFirstLoad(LauncherWindow* window, quint64 serial)
{
    QWebFrame* frame = window->page() ? window->page()->mainFrame() : nullptr;
    if (!frame)
        return;
    auto connections = std::make_shared<std::vector<QMetaObject::Connection>>();
    // The engine makes a document's script environment on its first script, and with it sets up
    // the media framework: the page's load event is asked for only where the page ran script.
    auto scriptRan = std::make_shared<bool>(false);
    connections->push_back(QObject::connect(frame, &QWebFrame::loadStarted, frame, [this, serial, scriptRan] {
        *scriptRan = false;
        mark(serial, "load started", Clock::now());
    }));
    connections->push_back(QObject::connect(frame, &QWebFrame::javaScriptWindowObjectCleared, frame,
                                            [scriptRan] { *scriptRan = true; }));
    connections->push_back(QObject::connect(frame, &QWebFrame::initialLayoutCompleted, frame, [this, serial] {
        mark(serial, "first layout", Clock::now());
    }));
    connections->push_back(QObject::connect(frame, &QWebFrame::loadFinished, frame, [this, serial, frame, connections, scriptRan](bool ok) {
        const Clock::time_point finished = Clock::now();
        // Only the first page counts; later navigations of the window are not part of the launch.
        for (const QMetaObject::Connection& connection : *connections)
            QObject::disconnect(connection);
        if (!ok) {
            mark(serial, "load failed", finished);
            return;
        }
        // The page's own work after its load event (the requests it makes there) goes first.
        QTimer::singleShot(0, frame, [this, serial, frame, finished, ran = *scriptRan] {
            Clock::time_point onload;
            if (ran && pageLoadEvent(frame, &onload))
                mark(serial, "onload", onload);
            mark(serial, "load finished", finished);
        });
    }));
}

void LaunchTimeline::mark(quint64 serial, const char* stage, Clock::time_point when)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (Launch& launch : m_launches) {
        if (launch.serial != serial)
            continue;
        const bool seen = std::any_of(launch.stages.begin(), launch.stages.end(),
                                      [stage](const auto& entry) { return qstrcmp(entry.first, stage) == 0; });
        if (!seen)
            launch.stages.emplace_back(stage, when);
    }
}

QByteArray LaunchTimeline::latest() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_launches.empty())
        return QByteArray();
    const Launch& launch = m_launches.back();
    auto stages = launch.stages;
    std::stable_sort(stages.begin(), stages.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
    QByteArray text = "app " + launch.appName.toLocal8Bit() + '\n';
    for (const auto& stage : stages) {
        const double ms = std::chrono::duration<double, std::milli>(stage.second - stages.front().second).count();
        text += QByteArray(stage.first) + ' ' + QByteArray::number(ms, 'f', 3) + '\n';
    }
    const double closeMs = CloseCost::latestMs();
    if (closeMs >= 0)
        text += "close main thread " + QByteArray::number(closeMs, 'f', 3) + '\n';
    return text;
}
