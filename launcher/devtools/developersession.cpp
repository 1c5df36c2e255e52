/*
 * Opens windows in developer mode and starts them loading, either one window per URL or a single
 * window whose tools walk a list file. Both ways go through openWindow(), which forces the mode
 * and passes a context that attaches the tools. The robot then ends the process through the event
 * loop once its list is exhausted.
 */
#include "devtools/developersession.h"

#include "devtools/developertools.h"
#include "devtools/urlloader.h"
#include "utilities.h"
#include "window/launcherwindow.h"
#include "windowoptions.h"

#include <QApplication>

LauncherWindow* DeveloperSession::openWindow(const WindowOptions& base)
{
    // Mode 0 is what DeveloperTools::attach() requires; in another mode of() would give runRobot()
    // null.
    WindowOptions options = base;
    options.useUiMode = 0;
    // A developer session is over when its windows are; the set's own start keeps serving.
    QApplication::setQuitOnLastWindowClosed(true);
    auto* window = new LauncherWindow(nullptr, &options, nullptr, nullptr,
                                      DeveloperTools::developerContext(WindowContext::ofProcess()));
    window->resize(1024, 768);
    if (options.maximize)
        window->showMaximized();
    else
        window->show();
    return window;
}

QList<LauncherWindow*> DeveloperSession::openUrls(const WindowOptions& base, const QStringList& urls)
{
    QList<LauncherWindow*> windows;
    for (const QString& url : urls) {
        LauncherWindow* window = openWindow(base);
        window->load(url);
        windows.append(window);
    }
    return windows;
}

LauncherWindow* DeveloperSession::runRobot(const WindowOptions& base, const QString& listFile, int timeoutSeconds,
                                           int extraTimeSeconds)
{
    LauncherWindow* window = openWindow(base);
    UrlLoader* loader = DeveloperTools::of(window)->startUrlList(listFile, timeoutSeconds, extraTimeSeconds);
    if (!loader->isListReadable())
        appQuit(1, "Can't open list file");
    // Queued because exit() does nothing before the event loop runs, and the list can be exhausted
    // that early.
    auto finish = [] { QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection); };
    // startUrlList() has already called loadNext(), so a signal sent by then would have been
    // missed.
    if (loader->isExhausted())
        finish(); // a list without a valid entry
    else
        QObject::connect(loader, &UrlLoader::listExhausted, qApp, finish);
    return window;
}
