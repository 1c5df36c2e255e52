#include "manager/silentpreloader.h"

#include "tracesink.h"
#include "window/launcherwindow.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWebFrame>
#include <QWebPage>

SilentPreloader::SilentPreloader(OptionsSource optionsOf, ContextSource contextOf, QObject* parent)
    : QObject(parent)
    , m_optionsOf(std::move(optionsOf))
    , m_contextOf(std::move(contextOf))
    , m_deletionDelayMs(kDeletionDelayMs)
{
}

void SilentPreloader::start(const PreloadList& list)
{
    m_list = list;
    if (m_list.isEmpty())
        return;
    m_seenFocusWindow = QGuiApplication::focusWindow();
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &SilentPreloader::onFocusWindowChanged,
            Qt::UniqueConnection);
    QTimer::singleShot(1, this, &SilentPreloader::doPreload);
}

// Keys and commands stay with the application the viewer sees. A window system that activates
// every window it shows, whatever the window asked, has the activation handed back.
void SilentPreloader::onFocusWindowChanged(QWindow* focused)
{
    if (!focused)
        return;
    if (!isPreloadWindow(focused))
        m_seenFocusWindow = focused;
    else if (m_seenFocusWindow && m_seenFocusWindow->isVisible())
        m_seenFocusWindow->requestActivate();
}

bool SilentPreloader::isPreloadWindow(const QWindow* window) const
{
    for (const QPointer<LauncherWindow>& preloaded : m_preloadWindows) {
        if (preloaded && preloaded->windowHandle() == window)
            return true;
    }
    return false;
}

QList<LauncherWindow*> SilentPreloader::windows() const
{
    QList<LauncherWindow*> alive;
    for (const QPointer<LauncherWindow>& window : m_preloadWindows) {
        if (window)
            alive.append(window);
    }
    return alive;
}

void SilentPreloader::doPreload()
{
    QString appName;
    QString url;
    if (!m_list.takeNext(&appName, &url)) {
        QTimer::singleShot(m_deletionDelayMs, this, &SilentPreloader::destoryAllPreloads);
        return;
    }
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d], appName=%s, url=%s\n", __FUNCTION__, __LINE__,
                appName.toLocal8Bit().constData(), url.toLocal8Bit().constData());
    LauncherWindow* window = createWindow(appName, url);
    m_preloadWindows.append(window);
    connect(window->page()->mainFrame(), &QWebFrame::initialLayoutCompleted, this, &SilentPreloader::doPreload);
}

LauncherWindow* SilentPreloader::createWindow(const QString& appName, const QString& url)
{
    // The options a launch would give the application.
    WindowOptions options = m_optionsOf(appName);
    options.useUiMode = 2;
    options.useWebGL = false;
    LauncherWindow* window = new LauncherWindow(nullptr, &options, nullptr, nullptr, m_contextOf());
    // It never took the application manager's focus and resources, so it gives none back.
    window->hintPreloadWindow();
    window->load(url);
    window->setWindowOpacity(0.0); // before it is shown, so that not even one frame is seen
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    // The page lays out at the size the application will have.
    window->showCoveringTheScreen();
    // Where the window system ignores the opacity, the window stays behind what the viewer sees.
    window->lower();
    return window;
}

void SilentPreloader::destoryAllPreloads()
{
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d], windows=%d\n", __FUNCTION__, __LINE__,
                m_preloadWindows.size());
    for (const QPointer<LauncherWindow>& window : m_preloadWindows)
        delete window.data();
    m_preloadWindows.clear();
    disconnect(qApp, &QGuiApplication::focusWindowChanged, this, &SilentPreloader::onFocusWindowChanged);
}

void SilentPreloader::stop()
{
    m_list = PreloadList();
    destoryAllPreloads();
}
