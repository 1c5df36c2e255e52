// The one object that knows which web applications are open.
#ifndef YVK_ORLIXWEBMANAGER_H
#define YVK_ORLIXWEBMANAGER_H

#include "windowoptions.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QVector>
#include <QWaitCondition>
#include <QWebElement>

#include <atomic>
#include <functional>

class LauncherWindow;
class MemoryManager;
class QWidget;
class orlixSoftwareKeyboard;

// A main-thread singleton. Other threads reach it only through its signals (delivered in the
// main thread) and through getInstance(0), isInitialized() and waitAllWebAppClosed().
// Its operations are spread over one source file per concern: core and window list here,
// options, launching, service, checkpoint, preload and policy beside it.
class orlixWebManager : public QObject {
    Q_OBJECT

public:
    static orlixWebManager* getInstance(WindowOptions* options);
    static bool isInitialized();
    static LauncherWindow* getCurrentLauncherWindow();

    bool applyChangeResolution();
    // Normally fixed by APPLY_CHANGE_RESOLUTION at construction.
    void setApplyChangeResolution(bool apply) { m_applyChangeResolution = apply; }
    void setResolution(int width, int height);
    int getResolutionWidth();
    int getResolutionHeight();

    void waitAllWebAppClosed();
    void emitIpcForceExitAllApps();

    WindowOptions loadOptionsFromIni(QString appName);

    void applyDefaultSettings();
    void setLowMemoryThreshold(unsigned kb);
    void setMemorySecurityThreshold(unsigned value);
    void handleOskCommand(QString cmd);

    // Launching, from any thread: asks for focus and resources, then queues the launch.
    void emitLaunchApp(QString app, QString url);
    void doStartApp(QString appName, QString url);
    void emitShowPortal();

    // True when a valid checkpoint was found and its relaunch queued to the main thread.
    bool recoverLauncherWindow();

    // What tests and the service read of the list.
    static QList<LauncherWindow*> windowList() { return m_qlUiList; }
    int webAppCount() const { return m_webAppCount; }
    WindowOptions* defaultOptions() const { return m_defaultOptions; }

    bool eventFilter(QObject* watched, QEvent* event) override;

    // The web-app-manager service's callbacks; they run on the service's own thread.
    static int receiveKeyEvent(unsigned type, unsigned DFBKeySymbol, unsigned modifiers, int LayerIndex);
    static int receiveKeyEvent(unsigned type, unsigned DFBKeySymbol, unsigned modifiers, unsigned flags,
                               int DFBKeyCode, unsigned DFBDeviceId, int LayerIndex);
    static int receiveMouseEvent(unsigned, unsigned, unsigned, unsigned, unsigned, unsigned, int);
    static void loadPage(const char* uri, int index);
    static void unloadPage(int index);
    static void setPageVisible(int visibility, int index);
    static void receiveCommand(int cmd, const char* args);
    static void receiveQuery(int query, unsigned size, char* answer);
    static void handleKeyCodeEvent(unsigned type, unsigned DFBKeySymbol, unsigned modifiers, unsigned flags,
                                   int DFBKeyCode, unsigned DFBDeviceId, int LayerIndex);
    static void handleMouseEvent(unsigned, unsigned, unsigned, unsigned, unsigned, unsigned, int);
    void setDisplayPath(int path);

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

private:
    explicit orlixWebManager(WindowOptions* data);
    ~orlixWebManager() override;

    void connectSignals();
    bool initApp(QString appName);
    QString configuredUrl(const QString& appName);
    bool initWebApp(WindowOptions* options);
    void connectWindow(LauncherWindow* window);
    void initWebAppMgrService();
    static bool refusedWhileClosingDown(const char* function, int line);
    static void runInMainThread(std::function<void()> work);
    void closeApp(const QString& name);
    void resizeCurrentApp(const QStringList& fields);
    void moveCurrentApp(const QStringList& fields);
    // A command of two number fields applied to the current window, or its failure message.
    void applyPairToCurrentApp(const QStringList& fields, const char* failure, void (QWidget::*apply)(int, int));
    void hideCurrentApp();
    void changeUiResolution(const QStringList& fields);
    void loadPageInMainThread(const QString& uri, int index);
    void setPageVisibleInMainThread(bool visible, int index);
    void closeAllAndWait();
    void buildPreload();
    void releaseFocusOrReturnToPortal();

    WindowOptions* m_defaultOptions;
    orlixSoftwareKeyboard* m_softwareKeyboard;
    int m_webAppCount;
    LauncherWindow* m_portalWindow;
    MemoryManager* m_memoryManager;
    bool m_returnToPortal;
    int m_resolutionWidth;
    int m_resolutionHeight;
    bool m_applyChangeResolution;
    bool m_recoverFromLastCheckpoint;
    QMutex m_mutex;
    QWaitCondition m_wcondAppTermination;
    QMap<QString, QVector<QString>> m_preloadApps;
    QVector<LauncherWindow*> m_preloadWindows;
    int m_preloadAppIndex;
    int m_preloadUrlIndex;

    static QList<LauncherWindow*> m_qlUiList;
    static std::atomic<bool> m_initialized;
    static std::atomic<bool> s_closingDown;
    static orlixWebManager* s_instance;
};

#endif
