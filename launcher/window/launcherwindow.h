// The top-level window in which one web application runs.
#ifndef YVK_LAUNCHERWINDOW_H
#define YVK_LAUNCHERWINDOW_H

#include "window/orlixwindow.h"
#include "toolkit/remotekeys.h"
#include "window/windowcontext.h"
#include "windowoptions.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWebElement>

class OrlixExtBase;
class orlixExt;
class QGraphicsScene;
class QKeyEvent;
class QLabel;
class QMouseEvent;
class QMovie;
class QNetworkAccessManager;
class QSplitter;
class WebInspector;

// Built from the application's WindowOptions: chooses its view, configures the page and its
// network access manager, shows a loading icon, replaces a page that loads for too long with a
// time-out page, reports URL changes for the checkpoint, and deletes itself when closed. The
// developer's tools are no part of it: they attach from outside, through the context's decorate.
class LauncherWindow : public OrlixWindow {
    Q_OBJECT

public:
    // The remote's Exit key as the platform's input path delivers it.
    static constexpr int ExitKey = RemoteKeys::Exit;

    // scene: a graphics view's scene to show instead of a new one (a developer's cloned window).
    LauncherWindow(QWebPage* page = nullptr, WindowOptions* options = nullptr, QGraphicsScene* scene = nullptr,
                   QWidget* parent = nullptr, const WindowContext& context = WindowContext::ofProcess());
    ~LauncherWindow() override;

    // A window made ahead of any launch: page, view and network manager, no application. Never
    // shown until it takes one.
    static LauncherWindow* makeSpare(const WindowContext& context);
    // Whether a spare can become a window of these options: the launched application window
    // with the plain page and view; any other kind is built whole.
    static bool spareFits(const WindowOptions& options);
    // The spare becomes the window of these options (spareFits), as if built with them.
    void takeApplication(const WindowOptions& options);

    void setPageVisible(bool enable);
    void loadURLfromManager(QString url);
    void hintPreloadWindow();
    // Full screen on any window system: without a window manager (the set has none) only the
    // geometry makes a window cover the screen.
    void showCoveringTheScreen();
    QWidget* getView() const { return m_view; }
    bool isGraphicsBased() const;
    bool is2DWindowNeeded() const;
    void init();
    void initializeView();
    void applyPrefs();
    void setRedirectUrl();
    void setFocusOutBypassed(bool bypassed);
    bool focusOutBypassed() const;
    // The window's script extension object ("orlixExt" to its page), or null.
    OrlixExtBase* getOrlixExt() const;

    const WindowOptions& windowOptions() const { return m_windowOptions; }
    // For the developer's switches, which change the window's options as they go.
    WindowOptions& editableWindowOptions() { return m_windowOptions; }
    const WindowContext& context() const { return m_context; }
    QString appName() const { return m_windowOptions.appName; }
    QStringList urls() const { return m_windowOptions.urls; }
    bool isHbbtvPage() const;
    QLabel* loadingIconLabel() const { return m_pLoadingIconLabel; }
    bool isLoadingTimerActive() const { return m_loadingTimer.isActive(); }

    // Where the loading icon of a frame size stands in a window of a size; negative positions
    // count from the right or bottom edge, and anything off the window falls back to 0.
    static QPoint loadingIconPosition(const QSize& window, const QSize& frame, int x, int y);

    bool eventFilter(QObject* watched, QEvent* event) override;

    WebInspector* inspector() const { return m_inspectorWidget; }

public slots:
    void setVisible(bool visible) override;
    void handleLoadingTimeout();
    void emitClosePage(bool forceCloseByLauncher);
    void closePage(bool forceCloseByLauncher);
    void updateFPS(int fps);
    // Sends cmd to the page's script as the extension object's Cmd signal.
    void passCmdToPage(QString cmd);
    void onSoftwareKeyboardChange(bool isVisible);
    // Posts a copy of event (of type type) to the view; only in a full-screen (ui mode 1) window.
    void dispatchKeycodeToView(void* event, QEvent::Type type);
    bool isElementEditable(QWebElement element);
    QWebElement getFocusAndEditableElement();
    QWebElement getFocusAndEditableElement(QPoint pos);

signals:
    void enteredURL(QString url);
    void enteredFullScreenMode(bool on);
    void onClose(void* window);
    void showSoftwareKeyboard(QWidget* caller, QWebElement element);
    void setViewVisible(bool visible);
    void invokeCmdToPage(QString cmd);
    void whispering(QString message);
    void invokeClosePage(bool forceCloseByLauncher);
    void visibleChanged(QWidget* window, bool visible);
    void windowClosed();
    void updateUrl(QString appName, QString url);
    void removeUrlCheckpoint();
    // initializeView() has built a new view (the first, or one replacing the last).
    void viewInitialized(QWidget* view);

protected slots:
    void loadStarted();
    void loadFinished();
    void clearLoadingIcon();
    void onUrlChanged(const QUrl& url);
    void printURL(const QUrl& url);
    void toggleFullScreenMode(bool on);
    // Puts the window's script objects into each new document of the main frame.
    void attachObject();
    void onMediaPlayerStateChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct SpareTag {};
    LauncherWindow(const WindowContext& context, SpareTag);

    void beginApplication();
    void finishApplication(QGraphicsScene* scene);
    void applyScaling();
    void buildView();
    void completeView(const QUrl& remembered);
    void configureNetwork();
    QNetworkAccessManager* unusedOwnPageManager() const;
    void applySpecialCases();
    void applyTransparentBackground();
    void applyFullScreenUiMode();
    void applyPageAttributes();
    void applyPageSettings();
    void createLoadingIcon();
    void resolveRedirect();
    void installNetworkAccessManager();
    void applyProxy();
    void createView();
    void createExtensionObject();
    void connectPageBridge();
    void attachUserScript();
    void connectLoading();
    void placeLoadingIcon();
    void applyApplicationCacheQuota();
    void sendExitKeyToView();
    // The steps of the event filter, each for the events it names.
    bool handleReturnKey(const QKeyEvent* key);
    void handleInspectorKey(const QKeyEvent* key);
    bool handleExitKeyRelease(const QKeyEvent* key);
    void leaveAsExitKeyDoes();
    void handleLeftButtonRelease(const QMouseEvent* mouse);
    void requestSoftwareKeyboard(const QWebElement& element);
    void focusViewForInjectedEvent();
    void giveSceneFocusToWebItem();
    void releaseOldView();

    QWidget* m_view = nullptr;
    WebInspector* m_inspectorWidget = nullptr;
    WindowOptions m_windowOptions;
    QString m_pendingAddress;
    bool m_bHasSoftwareKeyboard = false;
    QMovie* m_loadingMovie = nullptr;
    QTimer m_loadingTimer;
    QLabel* m_pLoadingIconLabel = nullptr;
    bool m_preloadHint = false;
    // Made ahead, with no application yet.
    bool m_spare = false;
    // A view has had a network manager installed: a new view gets a new one.
    bool m_networkInstalled = false;
    void (*m_addUrlToRedirect)(const QString&, const QString&) = nullptr;
    QSplitter* m_splitter = nullptr;
    // Guarded: page script can reach the object's deleteLater.
    QPointer<orlixExt> m_orlixExt;
    WindowContext m_context;
};

#endif
