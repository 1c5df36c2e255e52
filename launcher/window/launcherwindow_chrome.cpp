// The developer chrome's side of the window: the chrome itself, sibling windows, the view
// switch, the URL-list robot and downloads.
#include "window/launcherwindow.h"

#include "tracesink.h"
#include "window/developerchrome.h"
#include "window/downloadsaver.h"
#include "window/urlloader.h"
#include "window/webviewgraphicsbased.h"
#include "window/webviewtraditional.h"

#include <QWebElement>
#include <QWebFrame>
#include <QWebPage>

namespace {

// Takes every plug-in out of the frame's document and those of its sub-frames; the engine then
// lets go of their widgets at once.
void removePlugIns(QWebFrame* frame)
{
    for (QWebElement element : frame->findAllElements(QStringLiteral("object, embed, applet")))
        element.removeFromDocument();
    for (QWebFrame* child : frame->childFrames())
        removePlugIns(child);
}

} // namespace

void LauncherWindow::createChrome()
{
    fprintf_ptr(stderr, "### >LauncherWindow::%s[%4d], m_windowOptions.useUiMode=%d\n", __FUNCTION__, __LINE__,
                m_windowOptions.useUiMode);
    if (m_windowOptions.useUiMode != 0)
        return;
    assignShortcuts(); // the menus show them
    if (m_chrome)
        m_chrome->buildMenus();
    else
        m_chrome = new DeveloperChrome(this);
}

void LauncherWindow::toggleWebView(bool graphicsBased)
{
    m_windowOptions.useGraphicsView = graphicsBased;
    initializeView();
    createChrome();
}

// Plug-in widgets of the page are children of the view: deleted with it while the page still
// holds them, they would be used after deletion. The page drops its plug-ins first; the new view
// loads the page again anyway.
void LauncherWindow::releaseOldView()
{
    if (!m_view)
        return;
    removePlugIns(page()->mainFrame());
    QWidget* old = m_view;
    m_view = nullptr;
    if (auto* traditional = qobject_cast<WebViewTraditional*>(old))
        traditional->setPage(nullptr);
    delete old;
}

LauncherWindow* LauncherWindow::newWindow()
{
    return openSibling(nullptr);
}

LauncherWindow* LauncherWindow::cloneWindow()
{
    auto* view = qobject_cast<WebViewGraphicsBased*>(m_view);
    return view ? openSibling(view->scene()) : nullptr;
}

LauncherWindow* LauncherWindow::openSibling(QGraphicsScene* scene)
{
    WindowOptions options = m_windowOptions;
    auto* window = new LauncherWindow(nullptr, &options, scene, nullptr);
    window->show();
    return window;
}

UrlLoader* LauncherWindow::startUrlList(const QString& fileName, int timeoutSeconds, int extraTimeSeconds)
{
    delete m_listLoader;
    m_listLoader = new UrlLoader(page()->mainFrame(), fileName, timeoutSeconds, extraTimeSeconds);
    m_listLoader->loadNext();
    return m_listLoader;
}

void LauncherWindow::downloadRequest(const QNetworkRequest& request)
{
    if (!m_downloads)
        m_downloads = new DownloadSaver(this);
    m_downloads->downloadRequest(request);
}
