#include "window/scriptwindowfactory.h"

#include "page/webpagehbbtv.h"
#include "settingnumber.h"
#include "window/launcherwindow.h"

#include <QList>
#include <QPointer>
#include <QtDebug>

namespace {

// Main thread. A window leaves the list when it closes; one destroyed without closing
// becomes null.
QList<QPointer<LauncherWindow>>& scriptWindows()
{
    static QList<QPointer<LauncherWindow>> windows;
    return windows;
}

void track(LauncherWindow* window)
{
    scriptWindows().append(window);
    QObject::connect(window, &LauncherWindow::windowClosed, [window] { scriptWindows().removeAll(window); });
}

} // namespace

void ScriptWindowFactory::attachTo(LauncherWindow* window)
{
    auto* page = qobject_cast<WebPageHbbtv*>(window->page());
    if (!page)
        return;
    // A page handed in from outside may outlive its window: it then opens nothing.
    QPointer<LauncherWindow> opener(window);
    page->setWindowCreator([opener] { return opener ? open(*opener) : ScriptWindow(); });
}

ScriptWindow ScriptWindowFactory::open(const LauncherWindow& opener)
{
    // Each window costs a page, a thread and megabytes: a page that opens them in a loop must
    // not take the whole set down.
    const int limit = opener.context().maxScriptWindows;
    if (openScriptWindows(opener.appName()) >= limit) {
        qWarning("Application %s already has %d script window(s) open, the most it may: window.open refused",
                 qPrintable(opener.appName()), limit);
        return ScriptWindow();
    }
    WindowOptions options = opener.windowOptions();
    options.maximize = false;
    options.enableHbbtv = true;
    auto* window = new LauncherWindow(nullptr, &options, nullptr, nullptr, opener.context());
    track(window);
    return {window, window, window->page()};
}

int ScriptWindowFactory::openScriptWindows(const QString& appName)
{
    int open = 0;
    for (const QPointer<LauncherWindow>& window : scriptWindows()) {
        if (window && window->appName() == appName)
            ++open;
    }
    return open;
}

int ScriptWindowFactory::scriptWindowLimit(const QVariantHash& settings)
{
    quint64 limit = kDefaultScriptWindows;
    SettingNumber::read(settings, "SETTINGS", "MAX_SCRIPT_WINDOWS", kMostScriptWindows, &limit);
    return int(limit);
}
