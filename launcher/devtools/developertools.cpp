/*
 * Equips a mode 0 window with developer tools from outside, as a child object that listens to the
 * window's page and filters its view's events. A context's decorate hook calls attach(), and
 * sibling windows get the same hook, so they are equipped in turn. Whenever the window announces a
 * new view, the filter moves on to it and touch mocking starts switched off.
 */
#include "devtools/developertools.h"

#include "devtools/developerchrome.h"
#include "devtools/downloadsaver.h"
#include "devtools/urlloader.h"
#include "toolkit/enginestorage.h"
#include "tracesink.h"
#include "window/launcherwindow.h"
#include "window/webviewgraphicsbased.h"

#include <QCursor>
#include <QKeyEvent>
#include <QStatusBar>
#include <QToolTip>
#include <QWebFrame>
#include <QWebPage>

DeveloperTools* DeveloperTools::attach(LauncherWindow* window)
{
    if (!window || window->windowOptions().useUiMode != 0)
        return nullptr;
    if (DeveloperTools* attached = of(window))
        return attached;
    EngineStorage::enableIconDatabase(); // the tools show page icons; TV windows never do
    return new DeveloperTools(window);
}

DeveloperTools* DeveloperTools::of(const LauncherWindow* window)
{
    // The parent link is the only record of the attachment, so the tools must stay a direct child
    // of the window for attach() to avoid making a second set.
    return window ? window->findChild<DeveloperTools*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

WindowContext DeveloperTools::developerContext(WindowContext base)
{
    // Replaces a decorate hook that base already had; the two are not chained.
    base.decorate = [](LauncherWindow* window) { attach(window); };
    return base;
}

DeveloperTools::DeveloperTools(LauncherWindow* window)
    : QObject(window)
    , m_window(window)
    , m_chrome(nullptr)
    , m_downloads(nullptr)
    , m_listLoader(nullptr)
    , m_mockTouch(false)
{
    fprintf_ptr(stderr, "### >DeveloperTools::%s[%4d]\n", __FUNCTION__, __LINE__);
    window->assignShortcuts(); // the menus show them
    m_chrome = new DeveloperChrome(window, this);
    connect(window->page(), &QWebPage::downloadRequested, this, &DeveloperTools::downloadRequest);
    connect(window->page(), &QWebPage::linkHovered, this, &DeveloperTools::showLinkHover);
    connect(window, &LauncherWindow::viewInitialized, this, &DeveloperTools::watchView);
    // The signal reports later views only; the one already present is watched here.
    watchView(window->getView());
}

DeveloperTools::~DeveloperTools()
{
    delete m_listLoader; // made without parent
}

// Each new view starts without touch mocking.
void DeveloperTools::watchView(QWidget* view)
{
    m_mockTouch = false;
    if (!view)
        return;
    view->installEventFilter(this);
    // A graphics view receives mouse events on its viewport but keys on itself, so both need the
    // filter.
    if (auto* graphics = qobject_cast<WebViewGraphicsBased*>(view))
        graphics->viewport()->installEventFilter(this);
}

bool DeveloperTools::eventFilter(QObject*, QEvent* event)
{
    if (!m_mockTouch)
        return false;
    // Ctrl+F is also the find bar's shortcut, which would take the key before the view sees it:
    // while touch mocking is on the key is the second finger's.
    if (event->type() == QEvent::ShortcutOverride
        && TouchMocking::isSecondFingerKey(static_cast<const QKeyEvent*>(event))) {
        // Accepting the override makes Qt deliver the key as an ordinary press instead of firing
        // the shortcut; that press comes back through this filter and reaches handle().
        event->accept();
        return true;
    }
    m_touchMocking.handle(event, m_window->getView(), m_window->page());
    return false;
}

void DeveloperTools::setTouchMocking(bool on)
{
    fprintf_ptr(stderr, "### >LauncherWindow::%s[%4d]\n", __FUNCTION__, __LINE__);
    m_mockTouch = on;
}

void DeveloperTools::sendTouchEvent()
{
    m_touchMocking.sendTouchEvent(m_window->page());
}

// The option is set before the view is rebuilt, and the menus come last so that their entries are
// made against the new view.
void DeveloperTools::toggleWebView(bool graphicsBased)
{
    m_window->editableWindowOptions().useGraphicsView = graphicsBased;
    m_window->initializeView();
    m_chrome->buildMenus();
}

LauncherWindow* DeveloperTools::newWindow()
{
    return openSibling(nullptr);
}

LauncherWindow* DeveloperTools::cloneWindow()
{
    auto* view = qobject_cast<WebViewGraphicsBased*>(m_window->getView());
    // A plain view has no scene to share, and passing null on would open an unrelated new window
    // instead of a clone.
    return view ? openSibling(view->scene()) : nullptr;
}

LauncherWindow* DeveloperTools::openSibling(QGraphicsScene* scene)
{
    WindowOptions options = m_window->windowOptions();
    auto* window = new LauncherWindow(nullptr, &options, scene, nullptr, developerContext(m_window->context()));
    window->show();
    return window;
}

UrlLoader* DeveloperTools::startUrlList(const QString& fileName, int timeoutSeconds, int extraTimeSeconds)
{
    // Pointers returned by an earlier call dangle from here on, and connections to that loader are
    // gone.
    delete m_listLoader;
    m_listLoader = new UrlLoader(m_window->page()->mainFrame(), fileName, timeoutSeconds, extraTimeSeconds);
    m_listLoader->loadNext();
    return m_listLoader;
}

void DeveloperTools::showLinkHover(const QString& link, const QString& toolTip)
{
    fprintf_ptr(stderr, "### >LauncherWindow::%s[%4d], link=%s\n", __FUNCTION__, __LINE__,
                link.toLocal8Bit().constData());
    // When the pointer leaves a link the page reports an empty one, which clears the message.
    m_window->statusBar()->showMessage(link);
    if (!toolTip.isEmpty())
        QToolTip::showText(QCursor::pos(), toolTip);
}

void DeveloperTools::downloadRequest(const QNetworkRequest& request)
{
    // Made at the first request and reused for later ones.
    if (!m_downloads)
        m_downloads = new DownloadSaver(m_window);
    m_downloads->downloadRequest(request);
}
