#include "window/launcherwindow.h"

#include "apmfocus.h"
#include "apmlink.h"
#include "applicationcachequota.h"
#include "browserservice/networkaccessmanagerfactory.h"
#include "browserservice/orlixextfactory.h"
#include "browserservice/pavlovacookiejar.h"
#include "displaylayer.h"
#include "ext/orlixext.h"
#include "osk/applicationkeyboardobject.h"
#include "osk/softwarekeyboardowner.h"
#include "page/errorpage.h"
#include "page/networkthreadahead.h"
#include "page/orlixnetwork.h"
#include "page/webpage.h"
#include "page/webpageextsettings.h"
#include "page/webpagehbbtv.h"
#include "system/qumosystem.h"
#include "toolkit/qmultimediahandler.h"
#include "toolkit/webattributes.h"
#include "tracesink.h"
#include "utilities.h"
#include "window/closecost.h"
#include "window/editableelement.h"
#include "window/graphicswebview.h"
#include "window/injectedinputevent.h"
#include "window/scriptwindowfactory.h"
#include "window/webinspector.h"
#include "window/webviewgraphicsbased.h"
#include "window/webviewtraditional.h"

#include <QApplication>
#include <QBackingStore>
#include <QCloseEvent>
#include <QDesktopWidget>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMouseEvent>
#include <QMovie>
#include <QNetworkProxy>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QThread>
#include <QToolBar>
#include <QWebFrame>
#include <QWebSecurityOrigin>
#include <QWebSettings>
#include <QtDebug>

#include <cstdlib>

#ifndef YVK_RDATE_SERVER
#define YVK_RDATE_SERVER ""
#endif

namespace {

const char kRedirectSymbol[] = "_ZN12QWebSettings16addURLToRedirectERK7QStringS2_";
const char kRedirectHint[] =
    "ERROR: the symbol is missing on this platform: addURLToRedirect\n"
    "Please contact module owner of CL#1254474 and CL#1256883 for further instruction.\n\n";

// The window's own keyboard object ("skExt", with the window's bridge as its child "keyboard"),
// made on first use; null when there is no keyboard object to give.
ApplicationKeyboardObject* softwareKeyboardObjectOf(QWidget* window, const WindowContext* makeWith)
{
    auto* object = window->findChild<ApplicationKeyboardObject*>(QString(), Qt::FindDirectChildrenOnly);
    if (!object && makeWith && makeWith->keyboard)
        object = makeWith->keyboard()->createApplicationObject(window);
    return object;
}

// Takes every plug-in out of the frame's document and those of its sub-frames; the engine then
// lets go of their widgets at once.
void removePlugIns(QWebFrame* frame)
{
    for (QWebElement element : frame->findAllElements(QStringLiteral("object, embed, applet")))
        element.removeFromDocument();
    for (QWebFrame* child : frame->childFrames())
        removePlugIns(child);
}

// A window's first paint writes its whole buffer; one the kernel has just handed out costs a page
// fault per page on that path (a full-screen buffer is hundreds of pages). Made and written once
// ahead, the buffer is ready: showing the window keeps it while its size stays the same.
void writeBackingStoreAhead(QWidget* window)
{
    QBackingStore* store = window->backingStore();
    if (!store)
        return;
    const QRect area(QPoint(0, 0), window->size());
    store->resize(area.size());
    store->beginPaint(area);
    if (QPaintDevice* device = store->paintDevice())
        QPainter(device).fillRect(area, window->palette().window());
    store->endPaint();
}

void setClockFromTimeServer()
{
    const QByteArray server(YVK_RDATE_SERVER);
    if (server.isEmpty())
        return; // no server is configured for this build
    if (system(QByteArray("/usr/sbin/rdate -s " + server).constData()) == -1)
        fprintf(stderr, "%s : system shell command failed\n", __FILE__);
}

// Lays a hidden window out at its size now: the resize events its showing would send (the
// view's makes the page lay its document out again) are sent while idle instead.
void layOutAhead(QWidget* window)
{
    if (QLayout* layout = window->layout())
        layout->activate();
    for (QSplitter* splitter : window->findChildren<QSplitter*>())
        splitter->refresh(); // what it does again on its first showing
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* widget : widgets) {
        if (!widget->testAttribute(Qt::WA_PendingResizeEvent))
            continue;
        QResizeEvent resize(widget->size(), QSize());
        QApplication::sendEvent(widget, &resize);
        widget->setAttribute(Qt::WA_PendingResizeEvent, false);
    }
}

} // namespace

LauncherWindow::LauncherWindow(QWebPage* page, WindowOptions* options, QGraphicsScene* scene, QWidget* parent,
                               const WindowContext& context)
    : OrlixWindow(page, parent, options && options->useUiMode == 0, options && options->useUiMode == 1,
                  options && options->enableHbbtv)
    , m_context(context)
{
    if (options)
        m_windowOptions = *options;
    beginApplication();
    init();
    finishApplication(scene);
}

// A spare has the frame of an application window (its page, view and network manager) and no
// application: the plain page kind, the plain view, no chrome.
LauncherWindow::LauncherWindow(const WindowContext& context, SpareTag)
    : OrlixWindow(nullptr, nullptr, false, false, false)
    , m_spare(true)
    , m_context(context)
{
    init();
}

LauncherWindow* LauncherWindow::makeSpare(const WindowContext& context)
{
    auto* spare = new LauncherWindow(context, SpareTag{});
    // What the first showing and the first page would set up, done now and still unseen: the
    // size of the screen most applications cover and the layout at that size, the window
    // system's window (not mapped) and its buffer, the script environment of the empty page and
    // the network manager's thread.
    spare->setGeometry(spare->screen()->geometry());
    spare->winId();
    layOutAhead(spare);
    writeBackingStoreAhead(spare);
    spare->page()->mainFrame()->evaluateJavaScript(QStringLiteral("0"));
    startNetworkThreadAhead(spare->page()->networkAccessManager());
    return spare;
}

bool LauncherWindow::spareFits(const WindowOptions& options)
{
    return options.useUiMode == 2 && !options.enableHbbtv && !options.useGraphicsView
        && !options.transparentBackground && !options.scaleWindow;
}

void LauncherWindow::takeApplication(const WindowOptions& options)
{
    Q_ASSERT(m_spare && spareFits(options));
    m_spare = false;
    m_windowOptions = options;
    beginApplication();
    finishApplication(nullptr);
}

// What the application's options make of the window before its frame is built.
void LauncherWindow::beginApplication()
{
    fprintf_ptr(stderr, "### >LauncherWindow::%s[%4d], launchApp=%s\n", "LauncherWindow", __LINE__,
                m_windowOptions.appName.toLocal8Bit().constData());
    setClockFromTimeServer();
    applySpecialCases();
    markIgnorePatch(this);
    if (m_windowOptions.transparentBackground)
        applyTransparentBackground();
    if (m_windowOptions.useUiMode == 1)
        applyFullScreenUiMode();
}

// What the application's options make of the built frame.
void LauncherWindow::finishApplication(QGraphicsScene* scene)
{
    applyScaling();
    if (!m_windowOptions.inspectorUrl.isEmpty())
        m_inspectorWidget->setProperty("_q_inspectorUrl", m_windowOptions.inspectorUrl);
    completeView(QUrl());
    if (scene && m_windowOptions.useGraphicsView)
        static_cast<WebViewGraphicsBased*>(m_view)->setScene(scene);
    applyPageAttributes();
    applyPageSettings();
    createLoadingIcon();
    configureDisplayLayer(QumoSystem::GetInstance()->directFB(), "WEB_WIDTH_FOR_WEBPORTAL", "WEB_HEIGHT_FOR_WEBPORTAL");
    resolveRedirect();
    ScriptWindowFactory::attachTo(this);
    if (m_context.decorate)
        m_context.decorate(this);
}

LauncherWindow::~LauncherWindow()
{
    fprintf_ptr(stderr, "### >LauncherWindow::%s[%4d], launchApp=%s, this=%p\n", __FUNCTION__, __LINE__,
                m_windowOptions.appName.toLocal8Bit().constData(), static_cast<void*>(this));
    // The page goes later, with the base's children, and a page still loading reports the end
    // of its load then: nothing of it may reach this window's half-destroyed parts.
    if (QWebPage* webPage = page()) {
        webPage->disconnect(this);
        webPage->mainFrame()->disconnect(this);
    }
    delete m_pLoadingIconLabel;
    m_pLoadingIconLabel = nullptr;
    delete m_loadingMovie;
    m_addUrlToRedirect = nullptr;
    if (!m_preloadHint && !m_spare) {
        multimediaHandler()->forceStopAllMediaPlayers();
        ApmFocus::releaseFromApplication();
    }
}

void LauncherWindow::applySpecialCases()
{
    if (m_windowOptions.appName == "CLOUDTV")
        setProperty("_q_DirectFBDoubleBuffer", 1);
    else if (m_windowOptions.appName == "FLINGO")
        setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
}

void LauncherWindow::applyTransparentBackground()
{
    setAttribute(Qt::WA_TranslucentBackground);
    setBackgroundRole(QPalette::Base);
    QPalette windowPalette = palette();
    windowPalette.setColor(QPalette::Base, Qt::transparent);
    setPalette(windowPalette);
    QPalette pagePalette = page()->palette();
    pagePalette.setColor(QPalette::Window, Qt::transparent);
    pagePalette.setColor(QPalette::Base, Qt::transparent);
    page()->setPalette(pagePalette);
}

void LauncherWindow::applyFullScreenUiMode()
{
    setMouseTracking(false);
    toggleFullScreenMode(true);
    menuBar()->hide();
    statusBar()->hide();
    if (QToolBar* navigation = findChild<QToolBar*>())
        navigation->hide();
}

// The frame every application window has: splitter, inspector, view and network manager.
void LauncherWindow::init()
{
    m_splitter = new QSplitter(Qt::Vertical, this);
    setCentralWidget(m_splitter);
    m_inspectorWidget = new WebInspector();
    connect(this, &QObject::destroyed, m_inspectorWidget, &QObject::deleteLater);
    m_pendingAddress = addressUrl();
    buildView();
    connect(this, &LauncherWindow::enteredURL, this, static_cast<void (OrlixWindow::*)(const QString&)>(&OrlixWindow::load));
    connect(this, &LauncherWindow::invokeClosePage, this, &LauncherWindow::closePage, Qt::QueuedConnection);
}

void LauncherWindow::applyScaling()
{
    if (!m_windowOptions.scaleWindow)
        return;
    const QSize fixed = m_windowOptions.appName == "RES24" ? QSize(960, 540) : QSize(1280, 720);
    setFixedSize(fixed);
    const int screenWidth = QApplication::desktop()->screenGeometry(this).width();
    if (screenWidth != fixed.width())
        setProperty("_q_DirectFBWindowSCALE", float(screenWidth) / float(fixed.width()));
}

void LauncherWindow::initializeView()
{
    releaseOldView();
    m_pendingAddress = addressUrl();
    const QUrl remembered = page()->mainFrame()->url();
    buildView();
    completeView(remembered);
}

// The view and the network manager, as the view kind asks; nothing of the application.
void LauncherWindow::buildView()
{
    installNetworkAccessManager();
    createView();
    connect(this, &LauncherWindow::setViewVisible, this, &LauncherWindow::setVisible, Qt::UniqueConnection);
    m_splitter->addWidget(m_inspectorWidget);
    m_inspectorWidget->setPage(page());
    m_inspectorWidget->hide();
}

// The application's options on a built view; then the page it showed, if any, comes back.
void LauncherWindow::completeView(const QUrl& remembered)
{
    configureNetwork();
    if (m_windowOptions.useUiMode == 1)
        m_view->setMouseTracking(false);
    createExtensionObject();
    if (m_windowOptions.enableOsk || m_windowOptions.userScript) {
        connect(page()->mainFrame(), &QWebFrame::javaScriptWindowObjectCleared, this, &LauncherWindow::attachObject,
                Qt::UniqueConnection);
        attachObject();
    }
    connectLoading();
    connectPageBridge();
    applyPrefs();
    if (m_windowOptions.remoteInspectorPort)
        page()->setProperty("_q_webInspectorServerPort", int(m_windowOptions.remoteInspectorPort));
    if (remembered.isValid()) {
        page()->mainFrame()->load(remembered);
    } else {
        setAddressUrl(m_pendingAddress);
        m_pendingAddress.clear();
    }
    emit viewInitialized(m_view);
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

void LauncherWindow::installNetworkAccessManager()
{
    QNetworkAccessManager* manager = unusedOwnPageManager();
    if (manager)
        manager->setProxy(QNetworkProxy()); // as a new one: the application's proxy comes later
    else
        manager = createNetworkAccessManager(page());
    page()->setNetworkAccessManager(manager);
    m_networkInstalled = true;
    if (WebPageExtSettings* settings = pageExtSettings())
        settings->connectNetworkAccessManager(manager);
    // The jar is shared by every window: the manager must not take it along when it goes.
    PavlovaCookieJar* jar = getBrowserCookieJarInstance();
    QObject* jarParent = jar->parent();
    manager->setCookieJar(jar);
    jar->setParent(jarParent);
    // Closing many windows at once saves the shared jar once.
    connect(this, &QObject::destroyed, jar, &PavlovaCookieJar::saveSoon, Qt::UniqueConnection);
}

// The manager the window's own page got at its construction, before any view used it; null
// when the page came from elsewhere or a view had it.
QNetworkAccessManager* LauncherWindow::unusedOwnPageManager() const
{
    if (m_networkInstalled || page()->parent() != this)
        return nullptr;
    return page()->networkAccessManager();
}

void LauncherWindow::configureNetwork()
{
    if (orlixNetwork* network = qobject_cast<orlixNetwork*>(page()->networkAccessManager())) {
        if (!m_windowOptions.sslLocalCert.isEmpty() && !m_windowOptions.sslPrivateKey.isEmpty())
            network->setSslConfiguration(m_windowOptions.sslLocalCert, m_windowOptions.sslPrivateKey,
                                         m_windowOptions.sslPassPhrase);
        network->toggleForceReferer(m_windowOptions.forceRefererHeader);
        network->toggleInfiniteSession(m_windowOptions.infiniteSession);
        network->setEnableDiskCache(m_windowOptions.useDiskCache);
    }
    getBrowserCookieJarInstance()->setDiskStorageEnabled(m_windowOptions.useDiskCookies);
    applyProxy();
}

void LauncherWindow::applyProxy()
{
    if (m_windowOptions.proxy.isEmpty())
        return;
    const QStringList parts = m_windowOptions.proxy.split(':', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return;
    const quint16 port = parts.size() > 1 ? quint16(parts.at(1).toUInt(nullptr, 10)) : 0;
    page()->networkAccessManager()->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, parts.at(0), port));
}

void LauncherWindow::createView()
{
    if (!m_windowOptions.useGraphicsView) {
        WebViewTraditional* view = new WebViewTraditional(m_splitter);
        view->setPage(page());
        view->installEventFilter(this);
        m_view = view;
    } else {
        WebViewGraphicsBased* view = new WebViewGraphicsBased(m_splitter);
        view->setPage(page());
        connect(view, &WebViewGraphicsBased::currentFPSUpdated, this, &LauncherWindow::updateFPS);
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
        if (m_windowOptions.transparentBackground)
            view->setBackgroundBrush(QBrush(Qt::transparent));
        m_view = view;
    }
    m_splitter->insertWidget(0, m_view);
    if (WebPageExtSettings* settings = pageExtSettingsOf(page()))
        settings->setHostView(m_view);
}

void LauncherWindow::createExtensionObject()
{
    OrlixExtFactory* factory = getOrlixExtFactory();
    if (!factory)
        return;
    QObject* created = factory->createExtObj(this, page());
    m_orlixExt = qobject_cast<orlixExt*>(created);
    if (!m_orlixExt) {
        delete created;
        return;
    }
    if (m_windowOptions.useUiMode == 2)
        m_orlixExt->setAppName(m_windowOptions.appName);
    connect(this, &LauncherWindow::invokeCmdToPage, m_orlixExt.data(), &orlixExt::Cmd);
    connect(m_orlixExt.data(), &orlixExt::whispering, this, &LauncherWindow::whispering);
}

OrlixExtBase* LauncherWindow::getOrlixExt() const
{
    return m_orlixExt.data();
}

void LauncherWindow::connectPageBridge()
{
    // An HbbTV application ends itself with destroyApplication(), as Exit would end it.
    if (auto* hbbtvPage = qobject_cast<QWebApplication*>(page()))
        connect(hbbtvPage, &QWebApplication::applicationDestroyRequested, this, &LauncherWindow::leaveAsExitKeyDoes,
                Qt::UniqueConnection);
    // A signal of the platform's page classes; a page without it reports nothing.
    if (page()->metaObject()->indexOfSignal("mediaPlayerStateChanged()") != -1)
        connect(page(), SIGNAL(mediaPlayerStateChanged()), this, SLOT(onMediaPlayerStateChanged()),
                Qt::UniqueConnection);
}

void LauncherWindow::connectLoading()
{
    QWebFrame* frame = page()->mainFrame();
    connect(page(), &QWebPage::loadStarted, this, &LauncherWindow::loadStarted, Qt::UniqueConnection);
    if (m_windowOptions.pageLoadingTimeout >= 1) {
        qDebug() << "loading timeout set to:" << m_windowOptions.pageLoadingTimeout << "seconds";
        m_loadingTimer.setInterval(m_windowOptions.pageLoadingTimeout * 1000);
        connect(page(), &QWebPage::loadStarted, &m_loadingTimer, static_cast<void (QTimer::*)()>(&QTimer::start),
                Qt::UniqueConnection);
        connect(page(), &QWebPage::loadFinished, &m_loadingTimer, &QTimer::stop, Qt::UniqueConnection);
        connect(&m_loadingTimer, &QTimer::timeout, this, &LauncherWindow::handleLoadingTimeout, Qt::UniqueConnection);
    }
    connect(page(), &QWebPage::loadFinished, this, &LauncherWindow::loadFinished, Qt::UniqueConnection);
    connect(page(), &QWebPage::loadFinished, this, &LauncherWindow::clearLoadingIcon, Qt::UniqueConnection);
    connect(frame, &QWebFrame::initialLayoutCompleted, this, &LauncherWindow::clearLoadingIcon, Qt::UniqueConnection);
    connect(frame, &QWebFrame::urlChanged, this, &LauncherWindow::onUrlChanged, Qt::UniqueConnection);
    connect(this, &LauncherWindow::enteredFullScreenMode, this, &LauncherWindow::toggleFullScreenMode,
            Qt::UniqueConnection);
    if (m_windowOptions.printLoadedUrls)
        connect(frame, &QWebFrame::urlChanged, this, &LauncherWindow::printURL, Qt::UniqueConnection);
}

void LauncherWindow::applyPrefs()
{
    fprintf_ptr(stderr, "### >LauncherWindow::%s[%4d], isGraphicsBased()=%d\n", __FUNCTION__, __LINE__,
                isGraphicsBased());
    QWebSettings* settings = page()->settings();
    setPlatformAttribute(settings, PlatformWebAttribute::AcceleratedCompositingEnabled, m_windowOptions.useCompositing);
    setPlatformAttribute(settings, PlatformWebAttribute::TiledBackingStoreEnabled, m_windowOptions.useTiledBackingStore);
    setPlatformAttribute(settings, PlatformWebAttribute::FrameFlatteningEnabled, m_windowOptions.useFrameFlattening);
    setPlatformAttribute(settings, PlatformWebAttribute::WebGLEnabled, m_windowOptions.useWebGL);
    WebViewGraphicsBased* view = qobject_cast<WebViewGraphicsBased*>(m_view);
    if (!view)
        return;
    view->setViewportUpdateMode(QGraphicsView::ViewportUpdateMode(m_windowOptions.viewportUpdateMode));
    view->setFrameRateMeasurementEnabled(m_windowOptions.showFps);
    view->graphicsWebView()->setCacheMode(m_windowOptions.cacheWebView ? QGraphicsItem::DeviceCoordinateCache
                                                                       : QGraphicsItem::NoCache);
    if (m_windowOptions.resizesToContents)
        view->setResizesToContents(true);
}

void LauncherWindow::applyPageAttributes()
{
    QWebSettings* s = page()->settings();
    const WindowOptions& o = m_windowOptions;
    setPlatformAttribute(s, PlatformWebAttribute::SpatialNavigationEnabled, o.useSpatialNavi);
    setPlatformAttribute(s, PlatformWebAttribute::LocalContentCanAccessRemoteUrls, o.fileAccessHttp);
    setPlatformAttribute(s, PlatformWebAttribute::JavascriptCanOpenWindows, o.javascriptOpenWindow);
    setPlatformAttribute(s, PlatformWebAttribute::JavascriptCanCloseWindows, o.javascriptCloseWindow);
    setPlatformAttribute(s, PlatformWebAttribute::CloseWindowDisabled, o.disableCloseWindow);
    setPlatformAttribute(s, PlatformWebAttribute::HbbtvEnabled, o.enableHbbtv);
    setPlatformAttribute(s, PlatformWebAttribute::LocalStorageEnabled, o.useLocalStorage);
    setPlatformAttribute(s, PlatformWebAttribute::OfflineWebApplicationCacheEnabled, o.useOfflineWebApplicationCache);
    setPlatformAttribute(s, PlatformWebAttribute::OfflineStorageDatabaseEnabled, o.useOfflineStorageDatabase);
    setPlatformAttribute(s, PlatformWebAttribute::DefaultPageActionEnabled, o.useDefaultPageAction);
}

void LauncherWindow::applyPageSettings()
{
    WebPageExtSettings* settings = pageExtSettings();
    if (!settings)
        return;
    settings->setSuppressWebCoreWarningMessages(m_windowOptions.suppressWebCoreWarningMessage);
    if (WebPage* webPage = qobject_cast<WebPage*>(page()))
        webPage->setErrorPageEnable(m_windowOptions.enableErrorPage);
    QString userAgent = m_windowOptions.userAgent;
    if (userAgent.isEmpty())
        return;
    if (m_windowOptions.appName == "YOUTUBE")
        userAgent = userAgent.arg(qEnvironmentVariable("SW_Version"), qEnvironmentVariable("Full_ModelName"),
                                  qEnvironmentVariable("ConnectType"));
    settings->setUserAgent(userAgent);
}

void LauncherWindow::createLoadingIcon()
{
    if (!m_windowOptions.useLoadingIcon)
        return;
    const QString& file = m_context.loadingIconFile;
    if (file.isEmpty() || !QFile::exists(file))
        return;
    m_loadingMovie = new QMovie(file);
    m_loadingMovie->setCacheMode(QMovie::CacheAll);
    m_pLoadingIconLabel = new QLabel(this);
    m_pLoadingIconLabel->setMovie(m_loadingMovie);
    m_pLoadingIconLabel->hide();
    placeLoadingIcon();
}

void LauncherWindow::resolveRedirect()
{
    m_addUrlToRedirect = reinterpret_cast<void (*)(const QString&, const QString&)>(
        checkSymbolExistence(kRedirectSymbol, kRedirectHint, true, nullptr));
    if (m_windowOptions.pageRedirectUrl.size() == 2)
        setRedirectUrl();
    else
        fprintf_ptr(stderr, "### >LauncherWindow::%s[%4d], Please check the PAGE_REDIRECT_URL in YVKLauncher.ini!!!\n",
                    __FUNCTION__, __LINE__);
}

void LauncherWindow::setRedirectUrl()
{
    const QString source = m_windowOptions.pageRedirectUrl.value(0);
    const QString destination = m_windowOptions.pageRedirectUrl.value(1);
    if (source.isEmpty() || destination.isEmpty() || !m_addUrlToRedirect)
        return;
    m_addUrlToRedirect(source, destination);
    fprintf_ptr(stderr, "### >LauncherWindow::%s[%4d], Source of redirect url = %s\n", __FUNCTION__, __LINE__,
                source.toLocal8Bit().constData());
    fprintf_ptr(stderr, "### >LauncherWindow::%s[%4d], destination of redirect url = %s\n", __FUNCTION__, __LINE__,
                destination.toLocal8Bit().constData());
}

bool LauncherWindow::isGraphicsBased() const
{
    return qobject_cast<QGraphicsView*>(m_view) != nullptr;
}

bool LauncherWindow::is2DWindowNeeded() const
{
    return m_inspectorWidget && m_inspectorWidget->isVisible();
}

bool LauncherWindow::isHbbtvPage() const
{
    const WebPageExtSettings* settings = pageExtSettings();
    return settings && settings->hbbtvPage;
}

void LauncherWindow::setFocusOutBypassed(bool bypassed)
{
    if (WebPageExtSettings* settings = pageExtSettings())
        settings->setFocusOutBypassed(bypassed);
    else
        fprintf_ptr(stderr, "###  LauncherWindow::%s[%4d], type of page() is neither WebPage nor WebPageHbbtv!\n",
                    __FUNCTION__, __LINE__);
}

bool LauncherWindow::focusOutBypassed() const
{
    if (const WebPageExtSettings* settings = pageExtSettings())
        return settings->focusOutBypassed();
    fprintf_ptr(stderr, "###  LauncherWindow::%s[%4d], type of page() is neither WebPage nor WebPageHbbtv!\n",
                __FUNCTION__, __LINE__);
    return false;
}

bool LauncherWindow::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    const QKeyEvent* key = (type == QEvent::KeyPress || type == QEvent::KeyRelease) ? static_cast<QKeyEvent*>(event)
                                                                                   : nullptr;
    if (type == QEvent::KeyPress && handleReturnKey(key))
        return true;
    if (type == QEvent::KeyPress)
        handleInspectorKey(key);
    if (type == QEvent::KeyRelease && handleExitKeyRelease(key))
        return true;
    if (type == QEvent::MouseButtonRelease)
        handleLeftButtonRelease(static_cast<QMouseEvent*>(event));
    if (type == QEvent::Resize && watched == m_view)
        placeLoadingIcon();
    if (type == QEvent::Close)
        emit onClose(this);
    return false;
}

bool LauncherWindow::handleReturnKey(const QKeyEvent* key)
{
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    const QWebElement element = getFocusAndEditableElement();
    if (!m_windowOptions.enableOsk || element.isNull())
        return false;
    requestSoftwareKeyboard(element);
    return true;
}

void LauncherWindow::handleInspectorKey(const QKeyEvent* key)
{
    if (key->key() == Qt::Key_F5 && key->modifiers() == Qt::ControlModifier && m_inspectorWidget)
        m_inspectorWidget->setVisible(m_inspectorWidget->isHidden());
}

// Exit closes the application only where it allows it; otherwise the page sees the key.
bool LauncherWindow::handleExitKeyRelease(const QKeyEvent* key)
{
    if (key->key() != ExitKey || !m_windowOptions.canExitKeyCloseWindow)
        return false;
    leaveAsExitKeyDoes();
    return true;
}

// What Exit does to the application, also when the application itself asks to end.
void LauncherWindow::leaveAsExitKeyDoes()
{
    // A window the portal's page opened by script carries the portal's name, but only the
    // portal's own window is hidden by the manager: any other would stay on screen for good.
    if (m_windowOptions.appName == "WEBPORTAL" && objectName() != QLatin1String(WebPageHbbtv::kScriptWindowName)) {
        emit onClose(this); // the manager hides the portal; it stays open
        ApmFocus::releaseFromApplication();
        return;
    }
    CloseCost::Scope cost(CloseCost::Starts);
    emit removeUrlCheckpoint();
    close(); // the page goes with the window, and its unload handlers run then
}

void LauncherWindow::handleLeftButtonRelease(const QMouseEvent* mouse)
{
    if (mouse->button() != Qt::LeftButton)
        return;
    const QWebElement element = getFocusAndEditableElement(mouse->pos());
    if (m_windowOptions.enableOsk && !element.isNull())
        requestSoftwareKeyboard(element);
}

// The keyboard window takes the focus; the page must not see that loss or it drops its field.
void LauncherWindow::requestSoftwareKeyboard(const QWebElement& element)
{
    setFocusOutBypassed(true);
    emit showSoftwareKeyboard(m_view, element);
}

bool LauncherWindow::isElementEditable(QWebElement element)
{
    return EditableElement::isEditable(element);
}

QWebElement LauncherWindow::getFocusAndEditableElement()
{
    return EditableElement::focused(page());
}

QWebElement LauncherWindow::getFocusAndEditableElement(QPoint pos)
{
    return EditableElement::at(page(), pos);
}

void LauncherWindow::dispatchKeycodeToView(void* event, QEvent::Type type)
{
    fprintf_ptr(stderr, "### >LauncherWindow::%s[%4d], m_view=%s, type=%d\n", __FUNCTION__, __LINE__,
                m_view ? m_view->objectName().toLocal8Bit().constData() : "", int(type));
    if (m_windowOptions.useUiMode != 1 || !m_view)
        return;
    focusViewForInjectedEvent();
    if (QEvent* copy = InjectedInputEvent::copyFor(m_view, event, type))
        QCoreApplication::postEvent(m_view, copy);
}

void LauncherWindow::focusViewForInjectedEvent()
{
    if (!m_windowOptions.useSpatialNavi || m_view->hasFocus())
        return;
    activateWindow();
    m_view->setFocus(Qt::OtherFocusReason);
    giveSceneFocusToWebItem();
}

void LauncherWindow::giveSceneFocusToWebItem()
{
    WebViewGraphicsBased* view = qobject_cast<WebViewGraphicsBased*>(m_view);
    if (view && view->scene() && !view->scene()->focusItem())
        view->scene()->setFocusItem(view->graphicsWebView(), Qt::OtherFocusReason);
}

void LauncherWindow::keyPressEvent(QKeyEvent* event)
{
    QWidget::keyPressEvent(event);
}

void LauncherWindow::loadStarted()
{
    // Callbacks the previous document connected must not outlive it.
    if (ApplicationKeyboardObject* keyboardObject = softwareKeyboardObjectOf(this, nullptr))
        keyboardObject->dropScriptConnections();
    if (m_view && !(m_windowOptions.useUiMode == 1 && !m_windowOptions.useSpatialNavi))
        m_view->setFocus(Qt::OtherFocusReason);
    if (m_pLoadingIconLabel && m_loadingMovie) {
        m_pLoadingIconLabel->show();
        m_pLoadingIconLabel->raise();
        m_loadingMovie->start();
    }
}

void LauncherWindow::clearLoadingIcon()
{
    if (m_pLoadingIconLabel)
        m_pLoadingIconLabel->hide();
    if (m_loadingMovie)
        m_loadingMovie->stop();
}

QPoint LauncherWindow::loadingIconPosition(const QSize& window, const QSize& frame, int x, int y)
{
    auto place = [](int position, int windowExtent, int frameExtent) {
        const int placed = position < 0 ? windowExtent + position - frameExtent : position;
        return (placed < 0 || placed > windowExtent) ? 0 : placed;
    };
    return QPoint(place(x, window.width(), frame.width()), place(y, window.height(), frame.height()));
}

void LauncherWindow::placeLoadingIcon()
{
    if (!m_pLoadingIconLabel || !m_loadingMovie)
        return;
    const QSize frame = m_loadingMovie->currentPixmap().isNull() ? m_loadingMovie->frameRect().size()
                                                                 : m_loadingMovie->currentPixmap().size();
    const QPoint position = loadingIconPosition(size(), frame, m_windowOptions.loadingIconPositionX,
                                                m_windowOptions.loadingIconPositionY);
    m_pLoadingIconLabel->setGeometry(QRect(position, frame));
    fprintf_ptr(stderr, "###  LauncherWindow::%s[%4d], loadingIconPosition=(%d, %d)\n", __FUNCTION__, __LINE__,
                position.x(), position.y());
}

void LauncherWindow::resizeEvent(QResizeEvent* event)
{
    OrlixWindow::resizeEvent(event);
    placeLoadingIcon();
}

void LauncherWindow::loadFinished()
{
    const QUrl url = page()->mainFrame()->url();
    fprintf_ptr(stderr, "### >LauncherWindow::%s[%4d], url=%s\n", __FUNCTION__, __LINE__,
                url.toString().toLocal8Bit().constData());
    addCompleterEntry(url);
    if (!m_pendingAddress.isEmpty()) {
        setAddressUrl(m_pendingAddress);
        m_pendingAddress.clear();
    } else {
        setAddressUrl(url.toString(QUrl::RemoveUserInfo));
    }
    if (m_windowOptions.notifyGuardOnLoadFinished) {
        fprintf_ptr(stderr, "###  LauncherWindow::%s[%4d], going to post APMEvent(NotifyGuardLoadingFinish) to %s...",
                    __FUNCTION__, __LINE__, kMemoryMonitor);
        postAPMEvent(kMemoryMonitor, "NotifyGuardLoadingFinish");
        m_windowOptions.notifyGuardOnLoadFinished = false;
    }
}

void LauncherWindow::handleLoadingTimeout()
{
    // A first load that never answered has left the frame without a URL of its own: the page
    // names the one that was asked for, so that Reload can try it again.
    QWebFrame* frame = page()->mainFrame();
    const QUrl url = frame->url().isEmpty() ? frame->requestedUrl() : frame->url();
    qDebug() << "Loading:" << url << "timeout";
    m_loadingTimer.stop();
    page()->triggerAction(QWebPage::Stop);
    clearLoadingIcon();
    WebPage* webPage = qobject_cast<WebPage*>(page());
    if (webPage && !platformAttribute(page()->settings(), PlatformWebAttribute::SpatialNavigationEnabled)) {
        webPage->setSpatialNavigationOfErrorPage(true);
        setPlatformAttribute(page()->settings(), PlatformWebAttribute::SpatialNavigationEnabled, true);
    }
    page()->mainFrame()->setHtml(ErrorPage::fromTemplate(ErrorPage::timeoutValues(url)), QUrl());
}

void LauncherWindow::onUrlChanged(const QUrl& url)
{
    fprintf_ptr(stderr, "### >LauncherWindow::%s[%4d], url=%s\n", __FUNCTION__, __LINE__,
                url.toString().toLocal8Bit().constData());
    WebPage* webPage = qobject_cast<WebPage*>(page());
    if (webPage && webPage->getSpatialNavigationOfErrorPage() && url != webPage->errorPageUrl()
        && url.toString().compare("about:blank", Qt::CaseInsensitive) != 0) {
        fprintf_ptr(stderr, "###  LauncherWindow::%s[%4d], m_windowOptions.useSpatialNavi=%d\n", __FUNCTION__,
                    __LINE__, m_windowOptions.useSpatialNavi);
        setPlatformAttribute(page()->settings(), PlatformWebAttribute::SpatialNavigationEnabled,
                             m_windowOptions.useSpatialNavi);
        webPage->setSpatialNavigationOfErrorPage(false);
    }
    emit updateUrl(m_windowOptions.appName, url.toString());
    applyApplicationCacheQuota();
}

void LauncherWindow::applyApplicationCacheQuota()
{
    if (!platformAttribute(page()->settings(), PlatformWebAttribute::OfflineWebApplicationCacheEnabled))
        return;
    applyApplicationCacheQuotaTo(page()->mainFrame());
}

void LauncherWindow::attachObject()
{
    fprintf_ptr(stderr, "### >LauncherWindow::%s[%4d]\n", __FUNCTION__, __LINE__);
    if (!page() || !page()->mainFrame())
        return;
    if (m_windowOptions.enableOsk) {
        if (ApplicationKeyboardObject* keyboardObject = softwareKeyboardObjectOf(this, &m_context))
            keyboardObject->attachTo(page()->mainFrame());
    }
    if (m_windowOptions.userScript)
        attachUserScript();
}

void LauncherWindow::attachUserScript()
{
    const QString& path = m_context.userScriptPath;
    QFile script(path);
    if (path.isEmpty() || !script.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    // The window object is cleared more than once per document, and the engine keeps the first
    // empty document's one for the page that follows it: the script runs once in each document
    // of the application, never in that empty one, whose listeners the page would inherit.
    QWebFrame* frame = page()->mainFrame();
    if (frame->evaluateJavaScript("location.href === 'about:blank' || document.hasOwnProperty('__yvkUserScriptRan')")
            .toBool())
        return;
    frame->evaluateJavaScript("Object.defineProperty(document, '__yvkUserScriptRan', {value: true})");
    frame->evaluateJavaScript(QString::fromUtf8(script.readAll()));
}

void LauncherWindow::printURL(const QUrl& url)
{
    fprintf_ptr(stderr, "### >LauncherWindow::%s[%4d], url=%s\n", __FUNCTION__, __LINE__,
                url.toString().toLocal8Bit().constData());
    fprintf(stdout, "Loaded: %s\n", url.toString().toLocal8Bit().constData());
    fflush(stdout);
}

void LauncherWindow::toggleFullScreenMode(bool on)
{
    if (on != isFullScreen())
        setWindowState(windowState() ^ Qt::WindowFullScreen);
}

void LauncherWindow::updateFPS(int fps)
{
    qDebug() << page()->mainFrame()->url().toString() << ":" << fps;
    // Asking for statusBar() would give an application window one it never had.
    QStatusBar* bar = findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly);
    if (bar && bar->isVisible())
        bar->showMessage(QString("Current FPS: %1").arg(fps));
}

void LauncherWindow::passCmdToPage(QString cmd)
{
    fprintf_ptr(stderr, "### >LauncherWindow::%s[%4d], cmd=%s\n", __FUNCTION__, __LINE__, cmd.toLocal8Bit().constData());
    emit invokeCmdToPage(cmd); // dropped when there is no extension object to carry it
}

void LauncherWindow::onMediaPlayerStateChanged()
{
    fprintf_ptr(stderr, "### >LauncherWindow::%s[%4d]\n", __FUNCTION__, __LINE__);
}

void LauncherWindow::loadURLfromManager(QString url)
{
    fprintf_ptr(stderr, "### >LauncherWindow::%s[%4d], url=%s\n", __FUNCTION__, __LINE__, url.toLocal8Bit().constData());
    emit enteredURL(url);
}

void LauncherWindow::hintPreloadWindow()
{
    m_preloadHint = true;
}

void LauncherWindow::showCoveringTheScreen()
{
    setGeometry(screen()->geometry());
    showFullScreen();
}

void LauncherWindow::setVisible(bool visible)
{
    fprintf_ptr(stderr, "### >LauncherWindow::%s[%4d], visible=%d, m_bHasSoftwareKeyboard=%d\n", __FUNCTION__,
                __LINE__, visible, m_bHasSoftwareKeyboard);
    if (!visible && m_bHasSoftwareKeyboard && m_context.keyboard)
        m_context.keyboard()->hideSoftwareKeyboard();
    if (visible == isVisible())
        return;
    OrlixWindow::setVisible(visible);
    giveSceneFocusToWebItem();
    emit visibleChanged(this, visible);
}

void LauncherWindow::setPageVisible(bool enable)
{
    fprintf_ptr(stderr, "### >LauncherWindow::%s[%4d], enable=%d\n", __FUNCTION__, __LINE__, enable);
    emit setViewVisible(enable);
}

void LauncherWindow::onSoftwareKeyboardChange(bool isVisible)
{
    fprintf_ptr(stderr, "### >LauncherWindow::%s[%4d], isVisible=%d\n", __FUNCTION__, __LINE__, isVisible);
    m_bHasSoftwareKeyboard = isVisible;
    if (!isVisible)
        setFocusOutBypassed(false);
}

void LauncherWindow::emitClosePage(bool forceCloseByLauncher)
{
    fprintf_ptr(stderr, "### >LauncherWindow::%s[%4d], forceCloseByLauncher=%d\n", __FUNCTION__, __LINE__,
                forceCloseByLauncher);
    emit invokeClosePage(forceCloseByLauncher); // always queued: the caller may be inside the page
}

void LauncherWindow::closePage(bool forceCloseByLauncher)
{
    fprintf_ptr(stderr, "### >LauncherWindow::%s[%4d], canExitKeyCloseWindow=%d, forceCloseByLauncher=%d, tId=0x%08lx\n",
                __FUNCTION__, __LINE__, m_windowOptions.canExitKeyCloseWindow, forceCloseByLauncher,
                static_cast<unsigned long>(reinterpret_cast<quintptr>(QThread::currentThreadId())));
    if (!m_windowOptions.canExitKeyCloseWindow && !forceCloseByLauncher) {
        sendExitKeyToView(); // the application decides what Exit means
        return;
    }
    CloseCost::Scope cost(CloseCost::Starts);
    // No navigation to an empty document first: deleting the page with the window unloads it
    // the same way, for the price of one teardown instead of two.
    multimediaHandler()->forceStopAllMediaPlayers();
    close();
    emit onClose(this);
}

void LauncherWindow::sendExitKeyToView()
{
    if (!m_view)
        return;
    QKeyEvent exitKey(QEvent::KeyPress, ExitKey, Qt::NoModifier, QString(), false, 1);
    QApplication::sendEvent(m_view, &exitKey);
}

void LauncherWindow::closeEvent(QCloseEvent* event)
{
    CloseCost::Scope cost(CloseCost::Starts);
    fprintf_ptr(stderr, "### >LauncherWindow::%s[%4d]\n", __FUNCTION__, __LINE__);
    event->accept();
    emit windowClosed();
}
