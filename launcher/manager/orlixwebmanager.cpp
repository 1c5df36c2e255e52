// Core of the manager: construction, the window list and the notion of the current window.
#include "manager/orlixwebmanager.h"

#include "apm/apm.h"
#include "apmlink.h"
#include "memory/memorymanager.h"
#include "toolkit/qmultimediahandler.h"
#include "toolkit/qvolumeagent.h"
#include "tracesink.h"
#include "utilities.h"
#include "window/launcherwindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMutexLocker>
#include <QTimer>
#include <QWebPage>

QList<LauncherWindow*> orlixWebManager::m_qlUiList;
std::atomic<bool> orlixWebManager::m_initialized{false};
std::atomic<bool> orlixWebManager::s_closingDown{false};
orlixWebManager* orlixWebManager::s_instance = nullptr;

orlixWebManager* orlixWebManager::getInstance(WindowOptions* options)
{
    if (!s_instance)
        s_instance = new orlixWebManager(options); // lives until the process ends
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
    , m_preloadAppIndex(0)
    , m_preloadUrlIndex(0)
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
    connect(this, &orlixWebManager::oskCommand, this, &orlixWebManager::onHandleOskCommand);
    {
        QMutexLocker lock(&m_mutex);
        m_qlUiList.clear();
    }
    connectSignals();
    QTimer::singleShot(10000, this, &orlixWebManager::connectMemMgr);
    setCursorVisible(false);
    initApp(m_defaultOptions->appName);
    m_initialized = true;
    initWebAppMgrService();
    fprintf_ptr(stderr, "###  %s[%4d], going to post APMEvent(NotifyGuardYVKLauncherStandby) to %s...\n",
                __FUNCTION__, __LINE__, kMemoryMonitor);
    postAPMEvent(kMemoryMonitor, "NotifyGuardYVKLauncherStandby");
    buildPreload();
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
    if (refusedWhileClosingDown(__FUNCTION__, __LINE__))
        return nullptr;
    QWidget* active = QApplication::activeWindow();
    if (!active)
        return nullptr;
    if (LauncherWindow* window = qobject_cast<LauncherWindow*>(active)) {
        if (qstrcmp(window->metaObject()->className(), "YVKWindow") == 0) {
            fprintf_ptr(stderr, "###  orlixWebManager::%s[%4d], QApplication::activeWindow() returns HbbTV's YVKWindow! bypass this.",
                        __FUNCTION__, __LINE__);
            return nullptr;
        }
        return window;
    }
    return nullptr;
}

void orlixWebManager::onCreateWindowByJS(LauncherWindow* window)
{
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d], m_webAppCount=%d\n", __FUNCTION__, __LINE__, m_webAppCount);
    fprintf_ptr(stderr, "###  orlixWebManager::%s[%4d], append JS-LauncherWindow(%p) to m_qlUiList\n",
                __FUNCTION__, __LINE__, static_cast<void*>(window));
    {
        QMutexLocker lock(&m_mutex);
        m_qlUiList.append(window);
    }
    ++m_webAppCount;
    markIgnorePatch(window);
    connect(window, &QObject::destroyed, this, &orlixWebManager::onDestroyed);
    if (window->isHbbtvPage())
        connect(window->page(), SIGNAL(createWindowByJS(LauncherWindow*)), this,
                SLOT(onCreateWindowByJS(LauncherWindow*)));
}

void orlixWebManager::onDestroyed(QObject* obj)
{
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d], obj=%s, m_webAppCount=%d\n", __FUNCTION__, __LINE__,
                obj ? obj->objectName().toLocal8Bit().constData() : "(null)", m_webAppCount);
    applyDefaultSettings();
    setCursorVisible(false);

    // The window's own class is gone by now: only its address identifies it.
    LauncherWindow* window = static_cast<LauncherWindow*>(obj);
    bool wasListed = false;
    bool listEmpty = false;
    {
        QMutexLocker lock(&m_mutex);
        wasListed = m_qlUiList.removeAll(window) > 0;
        listEmpty = m_qlUiList.isEmpty();
    }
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
    }
    if (listEmpty) {
        fprintf_ptr(stderr, "###  orlixWebManager::%s[%4d], m_qlUiList is empty, going to m_wcondAppTermination.wakeAll()...\n",
                    __FUNCTION__, __LINE__);
        QMutexLocker lock(&m_mutex);
        m_wcondAppTermination.wakeAll();
    }
    fprintf_ptr(stderr, "###  %s[%4d], going to post APMEvent(YVKLAUNCHER_CSP_CLOSED) to CVN...\n",
                __FUNCTION__, __LINE__);
    postAPMEvent("CVN", "YVKLAUNCHER_CSP_CLOSED");
}

void orlixWebManager::releaseFocusOrReturnToPortal()
{
    if (m_returnToPortal) {
        m_returnToPortal = false;
        onShowPortal();
        return;
    }
    releaseApmResourceAndFocus();
}

void orlixWebManager::onForceExitAllApps()
{
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d], m_qlUiList.size()=%d\n", __FUNCTION__, __LINE__,
                m_qlUiList.size());
    // A snapshot: closing may run nested events that change the list.
    const QList<LauncherWindow*> windows = m_qlUiList;
    for (int i = windows.size() - 1; i >= 0; --i) {
        LauncherWindow* window = windows.at(i);
        if (!window)
            continue;
        fprintf_ptr(stderr, "###  orlixWebManager::%s[%4d], going to close LauncherWindow[%d]=%s\n",
                    __FUNCTION__, __LINE__, i, window->appName().toLocal8Bit().constData());
        window->emitClosePage(true);
    }
}

void orlixWebManager::waitAllWebAppClosed()
{
    QMutexLocker lock(&m_mutex);
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d], m_qlUiList.size()=%d\n", __FUNCTION__, __LINE__,
                m_qlUiList.size());
    if (m_qlUiList.isEmpty())
        return;
    fprintf_ptr(stderr, "###  orlixWebManager::%s[%4d], going to m_wcondAppTermination.wait()...\n",
                __FUNCTION__, __LINE__);
    while (!m_qlUiList.isEmpty())
        m_wcondAppTermination.wait(&m_mutex);
    fprintf_ptr(stderr, "###  orlixWebManager::%s[%4d], resume from m_wcondAppTermination.wait()...\n",
                __FUNCTION__, __LINE__);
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
    s_closingDown = true; // the service's callbacks are refused from here on
}

bool orlixWebManager::eventFilter(QObject*, QEvent*)
{
    return false;
}
