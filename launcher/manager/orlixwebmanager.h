// The one object that knows which web applications are open.
#ifndef YVK_ORLIXWEBMANAGER_H
#define YVK_ORLIXWEBMANAGER_H

#include "manager/launchrequest.h"
#include "manager/memoryrelief.h"
#include "manager/sparewindow.h"
#include "manager/windowregistry.h"
#include "memory/enginememorybudget.h"
#include "osk/keyboardresolutionpolicy.h"
#include "window/windowcontext.h"
#include "windowoptions.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVector>
#include <QWebElement>

#include <atomic>

class LauncherWindow;
class MemoryManager;
class MemoryPressure;
class QWidget;
class SilentPreloader;
class orlixSoftwareKeyboard;
class SoftwareKeyboardOwner;

// A main-thread singleton and the facade of the manager's parts: the window registry, the
// service adapter (the web-app-manager callbacks), the engine policy and the application
// options. Other threads reach it only through its signals (delivered in the main thread),
// the launch entries, the service adapter, and getInstance(0), isInitialized(), windows() and
// waitAllWebAppClosed().
//
// Every launch is a LaunchRequest that takes one path: the application's options are resolved
// from the base record (which launches never write), its window is created and registered, and
// its first checkpoint names the request's application and URL.
class orlixWebManager : public QObject, public KeyboardResolutionPolicy {
    Q_OBJECT

public:
    static orlixWebManager* getInstance(WindowOptions* options);
    static bool isInitialized();
    static LauncherWindow* getCurrentLauncherWindow();

    bool applyChangeResolution() override;
    // Normally fixed by APPLY_CHANGE_RESOLUTION at construction.
    void setApplyChangeResolution(bool apply) { m_applyChangeResolution = apply; }
    void setResolution(int width, int height);
    int getResolutionWidth() override;
    int getResolutionHeight() override;

    void waitAllWebAppClosed();
    // Asks window to close its page; a window that will close no longer counts as running its
    // application, even before its queued close has run, and takes its checkpoint along.
    void requestClose(LauncherWindow* window, bool forceCloseByLauncher);
    void emitIpcForceExitAllApps();

    WindowOptions loadOptionsFromIni(QString appName);

    void applyDefaultSettings();
    void setLowMemoryThreshold(unsigned kb);
    void setMemorySecurityThreshold(unsigned value);
    void handleOskCommand(QString cmd);

    // The keyboard, built now if nothing needed it yet.
    orlixSoftwareKeyboard* softwareKeyboard() const;

    // Launching, from any thread: asks for focus and resources, then queues the launch.
    void emitLaunchApp(QString app, QString url);
    void doStartApp(QString appName, QString url);
    void startApp(const LaunchRequest& request);
    void emitShowPortal();

    // True when a valid checkpoint was found and its relaunch queued to the main thread. The
    // first request uses the checkpoint as it was when this launcher started, if there was one.
    bool recoverLauncherWindow();

    // The open windows; safe from any thread (see WindowRegistry).
    WindowRegistry& windows() { return m_qlUiList; }
    // A copy of the list taken under its lock.
    static QList<LauncherWindow*> windowList();
    int webAppCount() const { return m_webAppCount; }
    WindowOptions* defaultOptions() const { return m_defaultOptions; }
    SilentPreloader* preloader() const { return m_preloader; }
    SpareWindow* spareWindow() const { return m_spare; }
    // The steps taken when the monitor reports low memory.
    MemoryPressure* memoryPressure() const { return m_memoryPressure; }



signals:
    void launchApp(QString appName, QString url);
    void initializeMemmgr();
    void checkMemory();
    void clearStorage(int type);
    void oskCommand(QString cmd);
    void showPortal();
    void recoverFromLastCheckpoint(QString appName, QString url);
    void ipcForceExitAllApps();

public slots:
    void onLaunchAppFromExt(QString appName, QString url);
    void updateUrlCheckpoint(QString pageContext, QString url);
    void onRecoverFromLastCheckpoint(QString pageContext, QString url);
    void removeUrlCheckpoint();
    void onForceExitAllApps();
    void onAboutToClose();

protected slots:
    void onLaunchApp(QString appName, QString url);
    void onDestroyed(QObject* obj);
    void onClearStorage(int type);
    void onHandleOskCommand(QString cmd);
    void onCreateWindowByJS(LauncherWindow* window);
    void onShowPortal();
    void onHidePortal();
    void showSoftwareKeyboard(QWidget* caller, QWebElement element);
    void hideSoftwareKeyboard();
    void windowClosed();
    void connectMemMgr();
    void doPreload();
    void destoryAllPreloads();
    void releaseEngineMemoryOverBudget();

private:
    explicit orlixWebManager(WindowOptions* data);
    ~orlixWebManager() override;

    void connectSignals();
    bool initApp(QString appName);
    void launch(LaunchRequest request);
    void emitLaunchApp(const LaunchRequest& request);
    QString configuredUrl(const QString& appName) const;
    bool refusedAsUnknown(const QString& appName, const QString& url) const;
    bool alreadyRunning(const LaunchRequest& request) const;
    WindowOptions optionsFor(const LaunchRequest& request) const;
    bool initWebApp(const LaunchRequest& request);
    void registerWindow(LauncherWindow* window, const LaunchRequest& request);
    // What the manager hands each window it builds: its own keyboard and the settings' values.
    WindowContext windowContext() const;
    void connectCheckpoint(LauncherWindow* window, const LaunchRequest& request);
    void connectKeyboard(LauncherWindow* window);
    void forgetCheckpointOf(LauncherWindow* window);
    void showLaunchedWindow(LauncherWindow* window, const WindowOptions& options);
    LauncherWindow* windowFor(const WindowOptions& options);
    // Gives the engine's memory back when the launcher is over its budget times budgetFactor.
    bool releaseEngineMemory(int budgetFactor);
    void prepareSpareOnceLoaded(LauncherWindow* window);
    bool memoryAllowsSpare() const;
    void buildPreload();
    void giveKeysToCurrentWindow();
    void releaseFocusOrReturnToPortal();
    static LauncherWindow* windowOfKeyboardCaller();

    WindowOptions* m_defaultOptions;
    // The keyboard, built on first use.
    SoftwareKeyboardOwner* m_softwareKeyboard;
    int m_webAppCount;
    LauncherWindow* m_portalWindow;
    MemoryManager* m_memoryManager;
    bool m_returnToPortal;
    int m_resolutionWidth;
    int m_resolutionHeight;
    bool m_applyChangeResolution;
    bool m_recoverFromLastCheckpoint;
    // The preload list, its cursor and the preloaded windows.
    SilentPreloader* m_preloader;
    // The next launch's window, made ahead.
    SpareWindow* m_spare;
    // Read before the start-up application rewrites the file; the first restore takes it.
    QStringList m_checkpointAtStart;
    // Once the windows that went are gone: gives back what the engine kept of them, over a budget.
    EngineMemoryBudget m_engineMemory;
    QTimer m_engineMemoryCheck;
    QTimer m_engineMemoryRelease;
    MemoryRelief m_memoryRelief;
    MemoryPressure* m_memoryPressure;

    WindowRegistry m_qlUiList;
    static std::atomic<bool> m_initialized;
    static orlixWebManager* s_instance;
};

#endif
