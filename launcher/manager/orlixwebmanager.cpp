// The manager: the facade over its parts, the life of its windows and launching applications.
#include "manager/orlixwebmanager.h"

#include "apmfocus.h"
#include "apmlink.h"
#include "browserservice/orlixextbase.h"
#include "manager/applicationoptions.h"
#include "manager/checkpointfile.h"
#include "manager/enginepolicy.h"
#include "manager/launchtimeline.h"
#include "manager/memorypressure.h"
#include "manager/serviceadapter.h"
#include "manager/silentpreloader.h"
#include "memory/memorymanager.h"
#include "orlixsettings.h"
#include "osk/orlixsoftwarekeyboard.h"
#include "osk/softwarekeyboardowner.h"
#include "toolkit/qmultimediahandler.h"
#include "toolkit/qvolumeagent.h"
#include "toolkit/widgetextensions.h"
#include "tracesink.h"
#include "utilities.h"
#include "window/launcherwindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <QWebFrame>
#include <QWebPage>
#include <QtDebug>

#include <memory>

namespace {
// After a launched page's load, or a start without an application: the quiet after which the
// next launch's window is made ahead. An application's first seconds are its own: its requests,
// images and start-up scripts.
constexpr int kSpareAfterLoadMs = 3000;
// Giving the engine's memory back takes the main thread for tens of milliseconds: it waits for a
// quiet moment after the close, unless the launcher has grown far beyond its budget.
constexpr int kEngineReleaseQuietMs = 300;
constexpr int kEngineReleaseAtOnceFactor = 4;
} // namespace

std::atomic<bool> orlixWebManager::m_initialized{false};
orlixWebManager* orlixWebManager::s_instance = nullptr;

orlixWebManager* orlixWebManager::getInstance(WindowOptions* options)
{
    // The constructor publishes itself before the service thread starts; writing the pointer
    // again here would race with that thread's reads.
    if (!s_instance)
        new orlixWebManager(options); // lives until the process ends
    return s_instance;
}

bool orlixWebManager::isInitialized()
{
    return m_initialized;
}

orlixWebManager::orlixWebManager(WindowOptions* data)
    : QObject(nullptr)
    , m_defaultOptions(data)
    , m_softwareKeyboard(nullptr)
    , m_webAppCount(0)
    , m_portalWindow(nullptr)
    , m_memoryManager(MemoryManager::getInstance("YVK"))
    , m_returnToPortal(false)
    , m_resolutionWidth(0)
    , m_resolutionHeight(0)
    , m_applyChangeResolution(false)
    , m_recoverFromLastCheckpoint(false)
    , m_preloader(new SilentPreloader([this](const QString& appName) { return loadOptionsFromIni(appName); },
                                      [this] { return windowContext(); }, this))
    , m_spare(new SpareWindow([this] { return windowContext(); }, [this] { return memoryAllowsSpare(); }, this))
    , m_memoryRelief(m_qlUiList, m_preloader, m_spare, [this] { return m_portalWindow; }, &getCurrentLauncherWindow,
                     [this](LauncherWindow* window) { requestClose(window, true); })
    , m_memoryPressure(new MemoryPressure(m_memoryRelief.steps(), this))
{
    s_instance = this; // reachable while the first application opens below
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d], data=%p\n", __FUNCTION__, __LINE__,
                static_cast<void*>(data));
    connect(qApp, &QCoreApplication::aboutToQuit, this, &orlixWebManager::onAboutToClose);
    if (readDecimalEnv("APPLY_CHANGE_RESOLUTION") == 1)
        m_applyChangeResolution = true;
    if (!m_defaultOptions)
        m_defaultOptions = new WindowOptions(); // the caller gave none: keep our own for good
    applyDefaultSettings();
    m_softwareKeyboard = SoftwareKeyboardOwner::getInstance(this);
    connect(this, &orlixWebManager::oskCommand, this, &orlixWebManager::onHandleOskCommand);
    connect(m_softwareKeyboard, &SoftwareKeyboardOwner::visibleChanged, this, [this](bool visible) {
        if (!visible)
            giveKeysToCurrentWindow();
    });
    m_qlUiList.clear();
    connectSignals();
    m_engineMemoryCheck.setSingleShot(true);
    m_engineMemoryCheck.setInterval(0);
    connect(&m_engineMemoryCheck, &QTimer::timeout, this, &orlixWebManager::releaseEngineMemoryOverBudget);
    m_engineMemoryRelease.setSingleShot(true);
    m_engineMemoryRelease.setInterval(kEngineReleaseQuietMs);
    connect(&m_engineMemoryRelease, &QTimer::timeout, this, [this] { releaseEngineMemory(1); });
    QTimer::singleShot(EnginePolicy::memoryMonitorStartDelayMs(), this, &orlixWebManager::connectMemMgr);
    setCursorVisible(false);
    // A launcher the guard restarted must restore what the viewer watched, not the start-up
    // application that overwrites the checkpoint before the restore request arrives.
    CheckpointFile().read(&m_checkpointAtStart);
    initApp(m_defaultOptions->appName);
    m_initialized = true;
    ServiceAdapter::registerCallbacks({this, &m_qlUiList, m_softwareKeyboard});
    fprintf_ptr(stderr, "###  %s[%4d], going to post APMEvent(NotifyGuardYVKLauncherStandby) to %s...\n",
                __FUNCTION__, __LINE__, kMemoryMonitor);
    postAPMEvent(kMemoryMonitor, "NotifyGuardYVKLauncherStandby");
    buildPreload();
    if (m_qlUiList.isEmpty())
        m_spare->prepareAfter(kSpareAfterLoadMs); // the middleware's first launch finds it
}

orlixWebManager::~orlixWebManager() = default;

void orlixWebManager::connectSignals()
{
    connect(this, &orlixWebManager::ipcForceExitAllApps, this, &orlixWebManager::onForceExitAllApps);
    connect(this, &orlixWebManager::launchApp, this, &orlixWebManager::onLaunchApp);
    connect(this, &orlixWebManager::clearStorage, this, &orlixWebManager::onClearStorage);
    connect(this, &orlixWebManager::showPortal, this, &orlixWebManager::onShowPortal);
    connect(this, &orlixWebManager::recoverFromLastCheckpoint, this,
            &orlixWebManager::onRecoverFromLastCheckpoint, Qt::QueuedConnection);
}

orlixSoftwareKeyboard* orlixWebManager::softwareKeyboard() const
{
    return m_softwareKeyboard->keyboard();
}

bool orlixWebManager::applyChangeResolution()
{
    return m_applyChangeResolution;
}

void orlixWebManager::setResolution(int width, int height)
{
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d], set window size, width = %d, height = %d \n",
                __FUNCTION__, __LINE__, width, height);
    m_resolutionWidth = width;
    m_resolutionHeight = height;
}

int orlixWebManager::getResolutionWidth()
{
    return m_resolutionWidth;
}

int orlixWebManager::getResolutionHeight()
{
    return m_resolutionHeight;
}

LauncherWindow* orlixWebManager::getCurrentLauncherWindow()
{
    if (ServiceAdapter::refusedWhileClosingDown(__FUNCTION__, __LINE__) || !s_instance)
        return nullptr;
    LauncherWindow* current = s_instance->m_qlUiList.current();
    return current ? current : windowOfKeyboardCaller();
}

// With the keyboard active, the current window is the one whose field the keyboard edits.
LauncherWindow* orlixWebManager::windowOfKeyboardCaller()
{
    orlixSoftwareKeyboard* keyboard = s_instance->m_softwareKeyboard->built();
    if (!keyboard || QApplication::activeWindow() != keyboard)
        return nullptr;
    if (!keyboard->callerWidget()) {
        fprintf_ptr(stderr, "###  orlixWebManager::%s[%4d],  activeWindow is OSK, no OSK caller widget\n",
                    "getCurrentLauncherWindow", __LINE__);
        return nullptr;
    }
    fprintf_ptr(stderr, "###  orlixWebManager::%s[%4d], activeWindow is OSK, trace back to launcherwindow\n",
                "getCurrentLauncherWindow", __LINE__);
    return qobject_cast<LauncherWindow*>(keyboard->callerWidget()->window());
}

QList<LauncherWindow*> orlixWebManager::windowList()
{
    return s_instance ? s_instance->m_qlUiList.snapshot() : QList<LauncherWindow*>();
}

void orlixWebManager::onCreateWindowByJS(LauncherWindow* window)
{
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d], m_webAppCount=%d\n", __FUNCTION__, __LINE__, m_webAppCount);
    // Its fields call the keyboard like those of a launched window; its URLs are not the
    // application's checkpoint.
    registerWindow(window, LaunchRequest{window->appName(), QString(), LaunchRequest::Origin::ScriptWindow});
}

void orlixWebManager::onDestroyed(QObject* obj)
{
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d], obj=%s, m_webAppCount=%d\n", __FUNCTION__, __LINE__,
                obj ? obj->objectName().toLocal8Bit().constData() : "(null)", m_webAppCount);
    applyDefaultSettings();
    setCursorVisible(false);

    // The window's own class is gone by now: only its address identifies it. A checked cast
    // would read the dead object's type; QObject is its first base, so the addresses agree.
    LauncherWindow* window = reinterpret_cast<LauncherWindow*>(obj);
    const bool wasListed = m_qlUiList.remove(window); // wakes waitAllWebAppClosed when it empties
    if (wasListed) {
        fprintf_ptr(stderr, "###  orlixWebManager::%s[%4d], remove WebApp(%p) from m_qlUiList\n",
                    __FUNCTION__, __LINE__, static_cast<void*>(obj));
        multimediaHandler()->forceStopAllMediaPlayers();
        if (window == m_portalWindow) {
            m_portalWindow = nullptr;
            m_returnToPortal = false;
        } else {
            --m_webAppCount;
        }
        if (m_webAppCount == 0)
            releaseFocusOrReturnToPortal();
        // Its page still exists while this runs: measure once it and any other windows going are gone.
        m_engineMemoryCheck.start();
        m_spare->prepareAfter(0); // once the close's own work is done
        giveKeysToCurrentWindow();
    }
    if (m_qlUiList.isEmpty())
        fprintf_ptr(stderr, "###  orlixWebManager::%s[%4d], m_qlUiList is empty, going to m_wcondAppTermination.wakeAll()...\n",
                    __FUNCTION__, __LINE__);
    fprintf_ptr(stderr, "###  %s[%4d], going to post APMEvent(YVKLAUNCHER_CSP_CLOSED) to CVN...\n",
                __FUNCTION__, __LINE__);
    postAPMEvent("CVN", "YVKLAUNCHER_CSP_CLOSED");
}

void orlixWebManager::releaseEngineMemoryOverBudget()
{
    if (!m_engineMemory.overBudget())
        return;
    if (!releaseEngineMemory(kEngineReleaseAtOnceFactor))
        m_engineMemoryRelease.start();
}

bool orlixWebManager::releaseEngineMemory(int budgetFactor)
{
    if (!m_engineMemory.overBudget(budgetFactor))
        return false;
    fprintf_ptr(stderr, "###  orlixWebManager::%s[%4d], over budget: clearing the engine's memory caches\n",
                __FUNCTION__, __LINE__);
    clearMemoryCaches();
    m_engineMemory.noteReleased();
    return true;
}

// The window that is current now takes the remote's keys: after the keyboard closes, the field's
// window; after a window closes, the one that shows next.
void orlixWebManager::giveKeysToCurrentWindow()
{
    LauncherWindow* current = m_qlUiList.current();
    if (current && !current->isActiveWindow())
        current->activateWindow();
}

void orlixWebManager::releaseFocusOrReturnToPortal()
{
    if (m_returnToPortal) {
        m_returnToPortal = false;
        onShowPortal();
        return;
    }
    ApmFocus::releaseFromApplication();
}

void orlixWebManager::onForceExitAllApps()
{
    // A snapshot: closing may run nested events that change the list.
    const QList<LauncherWindow*> windows = m_qlUiList.snapshot();
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d], m_qlUiList.size()=%d\n", __FUNCTION__, __LINE__,
                windows.size());
    for (int i = windows.size() - 1; i >= 0; --i) {
        LauncherWindow* window = windows.at(i);
        if (!window)
            continue;
        fprintf_ptr(stderr, "###  orlixWebManager::%s[%4d], going to close LauncherWindow[%d]=%s\n",
                    __FUNCTION__, __LINE__, i, window->appName().toLocal8Bit().constData());
        requestClose(window, true);
    }
}

void orlixWebManager::waitAllWebAppClosed()
{
    m_qlUiList.waitUntilEmpty();
}

void orlixWebManager::requestClose(LauncherWindow* window, bool forceCloseByLauncher)
{
    if (forceCloseByLauncher || window->windowOptions().canExitKeyCloseWindow) {
        m_qlUiList.markClosed(window);
        forgetCheckpointOf(window);
    }
    window->emitClosePage(forceCloseByLauncher);
}

// An application the middleware closed on purpose is not what a restart should bring back.
// Only its own checkpoint goes: the last one may be another application's.
void orlixWebManager::forgetCheckpointOf(LauncherWindow* window)
{
    disconnect(window, &LauncherWindow::updateUrl, this, &orlixWebManager::updateUrlCheckpoint);
    QStringList fields;
    if (CheckpointFile().read(&fields) && fields.value(0) == window->appName())
        removeUrlCheckpoint();
}

void orlixWebManager::emitIpcForceExitAllApps()
{
    emit ipcForceExitAllApps();
}

void orlixWebManager::windowClosed()
{
    QVolumeAgent::restore();
}

void orlixWebManager::onAboutToClose()
{
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d], QCoreApplication::closingDown()=%d\n", __FUNCTION__,
                __LINE__, QCoreApplication::closingDown());
    ServiceAdapter::refuseFromNowOn();
    m_spare->drop();
}

// Launching applications into windows.

static const char kPortal[] = "WEBPORTAL";
static const char kFlingo[] = "FLINGO";

void orlixWebManager::emitLaunchApp(QString app, QString url)
{
    emitLaunchApp(LaunchRequest{app, url, LaunchRequest::Origin::Middleware});
}

void orlixWebManager::emitLaunchApp(const LaunchRequest& request)
{
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d], app=%s, url=%s\n", __FUNCTION__, __LINE__,
                request.appName.toLocal8Bit().constData(), request.url.toLocal8Bit().constData());
    // Delivered at once in the main thread, queued from any other, like the launchApp signal.
    QMetaObject::invokeMethod(this, [this, request] { launch(request); }, Qt::AutoConnection);
}

void orlixWebManager::doStartApp(QString appName, QString url)
{
    startApp(LaunchRequest{appName, url, LaunchRequest::Origin::Middleware});
}

void orlixWebManager::startApp(const LaunchRequest& request)
{
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d], do start app, appName = %s, url = %s \n", "doStartApp",
                __LINE__, request.appName.toLocal8Bit().constData(), request.url.toLocal8Bit().constData());
    if (request.appName == kPortal) {
        emitShowPortal();
        return;
    }
    LaunchTimeline::instance().commandReceived(request.appName);
    ApmFocus::requestForApplication();
    emitLaunchApp(request);
}

void orlixWebManager::onLaunchApp(QString appName, QString url)
{
    launch(LaunchRequest{appName, url, LaunchRequest::Origin::Middleware});
}

void orlixWebManager::launch(LaunchRequest request)
{
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d], appName=%s, url=%s\n", "onLaunchApp", __LINE__,
                request.appName.toLocal8Bit().constData(), request.url.toLocal8Bit().constData());
    if (request.url.isEmpty())
        request.url = configuredUrl(request.appName);
    if (refusedAsUnknown(request.appName, request.url)) {
        if (m_webAppCount == 0)
            releaseFocusOrReturnToPortal(); // the start asked for them for a window that never came
        return;
    }
    if (alreadyRunning(request)) {
        qDebug("orlixWebManager::%s[%4d]: skip as it's already running: %s^%s", "onLaunchApp", __LINE__,
               request.appName.toLocal8Bit().constData(), request.url.toLocal8Bit().constData());
        return;
    }
    if (!request.appName.isEmpty()) // no application to build a window for
        initWebApp(request);
}

bool orlixWebManager::alreadyRunning(const LaunchRequest& request) const
{
    for (LauncherWindow* window : m_qlUiList.openWindows()) {
        if (window && window->appName() == request.appName && window->urls().contains(request.url))
            return true;
    }
    return false;
}

QString orlixWebManager::configuredUrl(const QString& appName) const
{
    // A launch by name alone opens the application's own URL from its settings section.
    WindowOptions base = *m_defaultOptions;
    base.urls.clear();
    return ApplicationOptions::load(base, appName).urls.value(0);
}

// A name the settings do not know, without a URL, would open an empty window that no key closes.
bool orlixWebManager::refusedAsUnknown(const QString& appName, const QString& url) const
{
    const QString section = appName.toUpper();
    if (!url.isEmpty() || section == kPortal || orlixSettings::getInstance()->hasSection(section))
        return false;
    qWarning("Application \"%s\" has no section in %s and no URL: nothing opened", qPrintable(appName),
             qPrintable(orlixSettings::getInstance()->settingsPath()));
    return true;
}

bool orlixWebManager::initApp(QString appName)
{
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d], appName=%s\n", __FUNCTION__, __LINE__,
                appName.toLocal8Bit().constData());
    if (appName.isEmpty())
        return false;
    return initWebApp(LaunchRequest{appName, m_defaultOptions->urls.value(0), LaunchRequest::Origin::StartUp});
}

// The base record with the application's section over it. A start-up application keeps the
// command-line URLs; any other launch opens the one URL it asked for.
WindowOptions orlixWebManager::optionsFor(const LaunchRequest& request) const
{
    WindowOptions base = *m_defaultOptions;
    if (request.origin != LaunchRequest::Origin::StartUp)
        base.urls = QStringList{request.url};
    WindowOptions options = ApplicationOptions::load(base, request.appName);
    options.useWebGL = false;
    options.useUiMode = 2;
    if (m_recoverFromLastCheckpoint)
        options.notifyGuardOnLoadFinished = true;
    return options;
}

bool orlixWebManager::initWebApp(const LaunchRequest& request)
{
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d], m_webAppCount=%d\n", __FUNCTION__, __LINE__, m_webAppCount);
    updateEnvFromAPM();
    WindowOptions options = optionsFor(request);

    LauncherWindow* window = windowFor(options);
    LaunchTimeline::instance().windowCreated(window);
    if (m_engineMemoryRelease.isActive())
        m_engineMemoryRelease.start(); // not while the new page loads
    setLowMemoryThreshold(options.lowMemoryThresholdInKb);
    setMemorySecurityThreshold(options.memorySecurityThreshold);
    registerWindow(window, request);

    if (options.appName == kPortal && window->getOrlixExt()) {
        m_portalWindow = window;
        // Unique: the extension factory has wired the object to this slot already.
        connect(window->getOrlixExt(), SIGNAL(launchAppFromExt(QString, QString)), this,
                SLOT(onLaunchAppFromExt(QString, QString)), Qt::UniqueConnection);
        connect(window, &LauncherWindow::onClose, this, &orlixWebManager::onHidePortal);
    } else if (options.appName == kFlingo) {
        fprintf_ptr(stderr, "###  orlixWebManager::%s[%4d], set FLINGO window's geometry: (%d, %d, +%d, +%d)\n",
                    __FUNCTION__, __LINE__, options.windowX, options.windowY, options.windowWidth,
                    options.windowHeight);
        options.maximize = false;
        window->setGeometry(options.windowX, options.windowY, options.windowWidth, options.windowHeight);
    }

    // A launch by name of an application with no URL of its own carries an empty one.
    const QString firstUrl = options.urls.value(0);
    window->load(firstUrl.isEmpty() ? QString("about:blank") : firstUrl);
    showLaunchedWindow(window, options);
    if (m_resolutionWidth > 0 && m_resolutionHeight > 0)
        changeResolution(window, m_resolutionWidth, m_resolutionHeight);
    prepareSpareOnceLoaded(window);
    return true;
}

LauncherWindow* orlixWebManager::windowFor(const WindowOptions& options)
{
    if (LauncherWindow* spare = m_spare->take(options))
        return spare;
    WindowOptions own = options;
    return new LauncherWindow(nullptr, &own, nullptr, nullptr, windowContext());
}

// The page's own work after its load goes first: the application's requests and scripts of its
// first moments must not wait for the launcher's preparations.
void orlixWebManager::prepareSpareOnceLoaded(LauncherWindow* window)
{
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = connect(window->page(), &QWebPage::loadFinished, this, [this, once] {
        QObject::disconnect(*once);
        m_spare->prepareAfter(kSpareAfterLoadMs);
    });
}

bool orlixWebManager::memoryAllowsSpare() const
{
    return !m_memoryManager || !m_memoryManager->isLow(MemoryManager::getUsableMemory());
}

WindowContext orlixWebManager::windowContext() const
{
    WindowContext context = WindowContext::ofProcess();
    context.keyboard = [this] { return m_softwareKeyboard; };
    return context;
}

// Lists the window and gives it the links every window of an application has; a launched one
// also writes the checkpoint. The portal is listed but never counted.
void orlixWebManager::registerWindow(LauncherWindow* window, const LaunchRequest& request)
{
    const bool launched = request.origin != LaunchRequest::Origin::ScriptWindow;
    if (launched)
        fprintf_ptr(stderr, "###  orlixWebManager::%s[%4d], append WebApp(%p) to m_qlUiList\n", "initWebApp",
                    __LINE__, static_cast<void*>(window));
    else
        fprintf_ptr(stderr, "###  orlixWebManager::%s[%4d], append JS-LauncherWindow(%p) to m_qlUiList\n",
                    "onCreateWindowByJS", __LINE__, static_cast<void*>(window));
    m_qlUiList.append(window);
    if (launched)
        window->setObjectName("WebApp");
    if (!launched || request.appName != kPortal)
        ++m_webAppCount;
    markIgnorePatch(window);

    connectKeyboard(window);
    if (launched)
        connectCheckpoint(window, request);
    connect(window, &LauncherWindow::windowClosed, this, [this, window] { m_qlUiList.markClosed(window); });
    connect(window, &QObject::destroyed, this, &orlixWebManager::onDestroyed);
    if (window->isHbbtvPage())
        connect(window->page(), SIGNAL(createWindowByJS(LauncherWindow*)), this,
                SLOT(onCreateWindowByJS(LauncherWindow*)));
    connect(window, &LauncherWindow::windowClosed, this, &orlixWebManager::windowClosed);
}

// The window's URLs become the checkpoint, starting with the one it was launched for.
void orlixWebManager::connectCheckpoint(LauncherWindow* window, const LaunchRequest& request)
{
    connect(window, &LauncherWindow::updateUrl, this, &orlixWebManager::updateUrlCheckpoint);
    connect(window, &LauncherWindow::removeUrlCheckpoint, this, &orlixWebManager::removeUrlCheckpoint);
    updateUrlCheckpoint(request.appName, request.url);
}

void orlixWebManager::showLaunchedWindow(LauncherWindow* window, const WindowOptions& options)
{
    if (options.maximize) {
        window->showCoveringTheScreen();
    } else {
        window->setVisible(true);
    }
    window->activateWindow();
    m_qlUiList.noteShownAndActivated(window);
}

void orlixWebManager::connectKeyboard(LauncherWindow* window)
{
    connect(window, &LauncherWindow::showSoftwareKeyboard, this, &orlixWebManager::showSoftwareKeyboard);
    connect(m_softwareKeyboard, &SoftwareKeyboardOwner::visibleChanged, window, &LauncherWindow::onSoftwareKeyboardChange);
}

void orlixWebManager::onLaunchAppFromExt(QString appName, QString url)
{
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d], appName=%s, url=%s\n", __FUNCTION__, __LINE__,
                appName.toLocal8Bit().constData(), url.toLocal8Bit().constData());
    if (refusedAsUnknown(appName, url))
        return; // the portal stays as it is
    m_returnToPortal = true;
    // After the portal's script has returned: the new window is not created inside the call of
    // the page that asked for it. The portal hides once that window exists.
    const LaunchRequest request{appName.toUpper(), url, LaunchRequest::Origin::Portal};
    QMetaObject::invokeMethod(this, [this, request] {
        startApp(request);
        onHidePortal();
    }, Qt::QueuedConnection);
}

void orlixWebManager::showSoftwareKeyboard(QWidget* caller, QWebElement element)
{
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d]\n", __FUNCTION__, __LINE__);
    m_softwareKeyboard->showSoftwareKeyboard(caller, element);
}

void orlixWebManager::hideSoftwareKeyboard()
{
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d]\n", __FUNCTION__, __LINE__);
    m_softwareKeyboard->hideSoftwareKeyboard();
}

// The crash checkpoint: the running application and URL, and the relaunch after a restart.

void orlixWebManager::updateUrlCheckpoint(QString pageContext, QString url)
{
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d], pageContext=%s, url=%s\n", __FUNCTION__, __LINE__,
                pageContext.toLocal8Bit().constData(), url.toLocal8Bit().constData());
    if (url.isEmpty() || url.compare("about:blank", Qt::CaseInsensitive) == 0)
        return; // blank pages never overwrite what the viewer was watching
    const CheckpointFile checkpoint;
    if (!checkpoint.write(pageContext, url))
        fprintf_ptr(stderr, "###  orlixWebManager::%s[%4d], error: failed to create %s!", __FUNCTION__, __LINE__,
                    checkpoint.path().toLocal8Bit().constData());
}

void orlixWebManager::removeUrlCheckpoint()
{
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d]\n", __FUNCTION__, __LINE__);
    const CheckpointFile checkpoint;
    if (!checkpoint.remove())
        fprintf_ptr(stderr, "###  orlixWebManager::%s[%4d], error: failed to remove %s!", __FUNCTION__, __LINE__,
                    checkpoint.path().toLocal8Bit().constData());
}

bool orlixWebManager::recoverLauncherWindow()
{
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d]\n", __FUNCTION__, __LINE__);
    const CheckpointFile checkpoint;
    const QByteArray path = checkpoint.path().toLocal8Bit();
    QStringList fields;
    fields.swap(m_checkpointAtStart);
    if (fields.size() < 2 && !checkpoint.read(&fields)) {
        fprintf_ptr(stderr, "###  orlixWebManager::%s[%4d], error: failed to open %s!", __FUNCTION__, __LINE__,
                    path.constData());
        return false;
    }
    qDebug() << "###  orlixWebManager::recoverFromLastCheckpoint[    ], argumentList = " << fields;
    if (fields.size() < 2) {
        fprintf_ptr(stderr, "###  orlixWebManager::%s[%4d], error: invalid arguments in %s!", __FUNCTION__, __LINE__,
                    path.constData());
        return false;
    }
    emit recoverFromLastCheckpoint(fields.at(0), fields.at(1));
    return true;
}

void orlixWebManager::onRecoverFromLastCheckpoint(QString pageContext, QString url)
{
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d], pageContext=%s, url=%s\n", __FUNCTION__, __LINE__,
                pageContext.toLocal8Bit().constData(), url.toLocal8Bit().constData());
    m_recoverFromLastCheckpoint = true;
    fprintf_ptr(stderr, "###  orlixWebManager::%s[%4d], m_recoverFromLastCheckpoint is set to %d\n", __FUNCTION__,
                __LINE__, 1);
    startApp(LaunchRequest{pageContext, url, LaunchRequest::Origin::Restore});
}

// Silent preloading and the portal.

void orlixWebManager::buildPreload()
{
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d]\n", __FUNCTION__, __LINE__);
    const QVariantHash settings = orlixSettings::getInstance()->getSettings().toHash();
    if (settings.contains("SILENT_PRELOAD"))
        m_preloader->start(PreloadList::parse(settings.value("SILENT_PRELOAD")));
}

void orlixWebManager::doPreload()
{
    m_preloader->doPreload();
}

void orlixWebManager::destoryAllPreloads()
{
    m_preloader->destoryAllPreloads();
}

void orlixWebManager::emitShowPortal()
{
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d]\n", __FUNCTION__, __LINE__);
    emit showPortal();
}

// The portal's address up to its query, which only says how the portal shows itself.
static QString portalAddressWithoutQuery(const QWebFrame* frame)
{
    const QString address = frame->url().toString();
    return address.left(address.indexOf('?'));
}

void orlixWebManager::onShowPortal()
{
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d]\n", __FUNCTION__, __LINE__);
    if (!m_portalWindow)
        return;
    QWebFrame* frame = m_portalWindow->page()->mainFrame();
    frame->setUrl(QUrl(portalAddressWithoutQuery(frame)));
    ApmFocus::requestForApplication();
    // The viewer is back on the portal: its window takes the keys and answers as the running
    // application, as a launched window does.
    m_portalWindow->activateWindow();
    m_qlUiList.noteShownAndActivated(m_portalWindow);
}

void orlixWebManager::onHidePortal()
{
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d]\n", __FUNCTION__, __LINE__);
    if (!m_portalWindow)
        return;
    // The portal page renders itself invisible for this query.
    QWebFrame* frame = m_portalWindow->page()->mainFrame();
    frame->setUrl(QUrl(portalAddressWithoutQuery(frame) + "?visible=false"));
}

// Engine policy and options, by the names the rest of the launcher uses.

WindowOptions orlixWebManager::loadOptionsFromIni(QString appName)
{
    return ApplicationOptions::load(*m_defaultOptions, appName);
}

void orlixWebManager::applyDefaultSettings()
{
    EnginePolicy::applyDefaults(m_defaultOptions);
}

void orlixWebManager::setLowMemoryThreshold(unsigned kb)
{
    EnginePolicy::setLowMemoryThreshold(kb);
}

void orlixWebManager::setMemorySecurityThreshold(unsigned value)
{
    EnginePolicy::setMemorySecurityThreshold(value);
}

void orlixWebManager::onClearStorage(int type)
{
    EnginePolicy::clearStorage(type);
}

void orlixWebManager::connectMemMgr()
{
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d]\n", __FUNCTION__, __LINE__);
    connect(this, &orlixWebManager::initializeMemmgr, m_memoryManager, &MemoryManager::initializeConnect);
    emit initializeMemmgr();
    connect(this, &orlixWebManager::checkMemory, m_memoryManager, &MemoryManager::performMemoryCheck);
    connect(m_memoryManager, &MemoryManager::lowAvailableMemory, this, [this](int usableKb) {
        m_memoryPressure->relieve(usableKb, m_memoryManager->getDeadlyLowMemoryLimit());
    });
}

void orlixWebManager::handleOskCommand(QString cmd)
{
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d], cmd=%s\n", __FUNCTION__, __LINE__, cmd.toLocal8Bit().constData());
    emit oskCommand(cmd);
}

void orlixWebManager::onHandleOskCommand(QString cmd)
{
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d], cmd=%s\n", __FUNCTION__, __LINE__, cmd.toLocal8Bit().constData());
    // Only the exact word: the keyboard page then closes itself.
    if (cmd == "reqClose")
        m_softwareKeyboard->OnReqClose();
}
