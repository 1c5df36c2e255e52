// Launching applications into windows.
#include "manager/orlixwebmanager.h"

#include "apm/apm.h"
#include "apmlink.h"
#include "browserservice/orlixextbase.h"
#include "manager/launchappworker.h"
#include "toolkit/widgetextensions.h"
#include "tracesink.h"
#include "utilities.h"
#include "window/launcherwindow.h"

#include <QMutexLocker>
#include <QScreen>
#include <QThread>
#include <QWebPage>
#include <QtDebug>

// Turns a request for an application and URL into a registered, visible window. doStartApp asks
// for focus and resources and emits launchApp; onLaunchApp settles the URL, drops duplicates and
// stores the request in m_defaultOptions; initApp then resolves the options and initWebApp builds,
// connects, loads and shows the window. That order matters, since connectWindow takes the first
// checkpoint from m_defaultOptions. Launches asked for by the portal page go through a
// LaunchAppWorker on a thread of its own.
static const char kPortal[] = "WEBPORTAL";
static const char kFlingo[] = "FLINGO";

void orlixWebManager::emitLaunchApp(QString app, QString url)
{
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d], app=%s, url=%s\n", __FUNCTION__, __LINE__,
                app.toLocal8Bit().constData(), url.toLocal8Bit().constData());
    emit launchApp(app, url);
}

void orlixWebManager::doStartApp(QString appName, QString url)
{
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d], do start app, appName = %s, url = %s \n", __FUNCTION__,
                __LINE__, appName.toLocal8Bit().constData(), url.toLocal8Bit().constData());
    // The portal is shown by its own signal, so this path requests neither focus nor resources and
    // launches nothing.
    if (appName == kPortal) {
        emitShowPortal();
        return;
    }
    APM_RequestFocus();
    APM_RequestResource(-1);
    emitLaunchApp(appName, url);
}

void orlixWebManager::onLaunchApp(QString appName, QString url)
{
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d], appName=%s, url=%s\n", __FUNCTION__, __LINE__,
                appName.toLocal8Bit().constData(), url.toLocal8Bit().constData());
    // Resolved before the duplicate check, so that a launch by name alone is compared by its real
    // URL and matches a window already showing it.
    if (url.isEmpty())
        url = configuredUrl(appName);
    // Name and URL must both match for a launch to be dropped: an application open at URL A is
    // skipped when asked for A again, but gets a second window when asked for B.
    for (LauncherWindow* window : qAsConst(m_qlUiList)) {
        if (window && window->appName() == appName && window->urls().contains(url)) {
            qDebug("orlixWebManager::%s[%4d]: skip as it's already running: %s^%s", __FUNCTION__, __LINE__,
                   appName.toLocal8Bit().constData(), url.toLocal8Bit().constData());
            return;
        }
    }
    // Must be in place before initApp, because the options and the new window's first checkpoint
    // are taken from this record.
    m_defaultOptions->urls = QStringList{url};
    m_defaultOptions->appName = appName;
    initApp(appName);
}

QString orlixWebManager::configuredUrl(const QString& appName)
{
    // A launch by name alone opens the application's own URL from its settings section.
    const QStringList base = m_defaultOptions->urls;
    // Emptied for the lookup so that a URL left by an earlier launch is not mistaken for this
    // application's own, then put back. With no configured URL, value(0) gives an empty string.
    m_defaultOptions->urls.clear();
    const QString url = loadOptionsFromIni(appName).urls.value(0);
    m_defaultOptions->urls = base;
    return url;
}

bool orlixWebManager::initApp(QString appName)
{
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d], appName=%s\n", __FUNCTION__, __LINE__,
                appName.toLocal8Bit().constData());
    if (appName.isEmpty())
        return false;
    WindowOptions options = loadOptionsFromIni(appName);
    // initWebApp changes this local record, so its adjustments for one window do not reach
    // m_defaultOptions.
    return initWebApp(&options);
}

bool orlixWebManager::initWebApp(WindowOptions* options)
{
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d], m_webAppCount=%d\n", __FUNCTION__, __LINE__, m_webAppCount);
    updateEnvFromAPM();
    options->useWebGL = false;
    options->useUiMode = 2;
    if (m_recoverFromLastCheckpoint)
        options->notifyGuardOnLoadFinished = true;

    LauncherWindow* window = new LauncherWindow(nullptr, options, nullptr, nullptr);
    markIgnorePatch(window);
    setLowMemoryThreshold(options->lowMemoryThresholdInKb);
    setMemorySecurityThreshold(options->memorySecurityThreshold);

    fprintf_ptr(stderr, "###  orlixWebManager::%s[%4d], append WebApp(%p) to m_qlUiList\n", __FUNCTION__, __LINE__,
                static_cast<void*>(window));
    {
        // The lock covers just the append and is released at the closing brace, before signals are
        // connected and the page loads.
        QMutexLocker lock(&m_mutex);
        m_qlUiList.append(window);
    }
    window->setObjectName("WebApp");
    // The portal is registered like other windows but left out of the count of running
    // applications.
    if (options->appName != kPortal)
        ++m_webAppCount;

    connectWindow(window);
    if (options->appName == kPortal && window->getOrlixExt()) {
        m_portalWindow = window;
        connect(window->getOrlixExt(), SIGNAL(launchAppFromExt(QString, QString)), this,
                SLOT(onLaunchAppFromExt(QString, QString)));
        connect(window, &LauncherWindow::onClose, this, &orlixWebManager::onHidePortal);
    } else if (options->appName == kFlingo) {
        fprintf_ptr(stderr, "###  orlixWebManager::%s[%4d], set FLINGO window's geometry: (%d, %d, +%d, +%d)\n",
                    __FUNCTION__, __LINE__, options->windowX, options->windowY, options->windowWidth,
                    options->windowHeight);
        // Cleared so that the maximize branch further down does not replace this geometry with the
        // full screen's.
        options->maximize = false;
        window->setGeometry(options->windowX, options->windowY, options->windowWidth, options->windowHeight);
    }
    if (window->isHbbtvPage())
        connect(window->page(), SIGNAL(createWindowByJS(LauncherWindow*)), this,
                SLOT(onCreateWindowByJS(LauncherWindow*)));
    // Connected before load() so that nothing the window emits while loading is missed.
    connect(window, &LauncherWindow::windowClosed, this, &orlixWebManager::windowClosed);

    window->load(options->urls.isEmpty() ? QString("about:blank") : options->urls.first());
    if (options->maximize) {
        // Without a window manager (the set has none) only the geometry makes it cover the screen.
        window->setGeometry(window->screen()->geometry());
        window->showFullScreen();
    }
    else
        window->setVisible(true);
    window->activateWindow();
    // Both sides must be positive; with either at zero or below, the window keeps the geometry set
    // above.
    if (m_resolutionWidth > 0 && m_resolutionHeight > 0)
        changeResolution(window, m_resolutionWidth, m_resolutionHeight);
    return true;
}

// The keyboard, checkpoint and destruction links every launched window has.
void orlixWebManager::connectWindow(LauncherWindow* window)
{
    connect(window, &LauncherWindow::showSoftwareKeyboard, this, &orlixWebManager::showSoftwareKeyboard);
    connect(window, &LauncherWindow::updateUrl, this, &orlixWebManager::updateUrlCheckpoint);
    connect(window, &LauncherWindow::removeUrlCheckpoint, this, &orlixWebManager::removeUrlCheckpoint);
    // Records the application at once instead of waiting for the page's first updateUrl. An empty
    // URL is ignored there, which leaves the previous checkpoint standing.
    updateUrlCheckpoint(m_defaultOptions->appName, m_defaultOptions->urls.value(0));
    connect(window, &QObject::destroyed, this, &orlixWebManager::onDestroyed);
}

void orlixWebManager::onLaunchAppFromExt(QString appName, QString url)
{
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d], appName=%s, url=%s\n", __FUNCTION__, __LINE__,
                appName.toLocal8Bit().constData(), url.toLocal8Bit().constData());
    m_returnToPortal = true;
    QThread* thread = new QThread();
    LaunchAppWorker* worker = new LaunchAppWorker(appName, url);
    // Moved before the thread starts, so that process() runs in the new thread and not in the
    // caller's.
    worker->moveToThread(thread);
    connect(thread, &QThread::started, worker, &LaunchAppWorker::process);
    connect(worker, &LaunchAppWorker::finished, thread, &QThread::quit);
    // The worker and the thread have no parent and free themselves: finished ends the thread's
    // event loop and schedules the worker's deletion, and the thread object goes once it has
    // stopped.
    connect(worker, &LaunchAppWorker::finished, worker, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // The manager lives in another thread than the worker, so this call is queued and runs in the
    // manager's thread.
    connect(worker, &LaunchAppWorker::finished, this, &orlixWebManager::onHidePortal);
    thread->start(QThread::InheritPriority);
}

void orlixWebManager::showSoftwareKeyboard(QWidget*, QWebElement)
{
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d]\n", __FUNCTION__, __LINE__);
    // No on-screen keyboard in this build yet: nothing to show.
}

void orlixWebManager::hideSoftwareKeyboard()
{
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d]\n", __FUNCTION__, __LINE__);
}
