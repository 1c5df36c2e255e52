// The on-screen keyboard: a web page in a frameless, transparent top-level view that stands
// above the window that asked for it and edits that window's field through its script bridge.
#ifndef YVK_ORLIXSOFTWAREKEYBOARD_H
#define YVK_ORLIXSOFTWAREKEYBOARD_H

#include "osk/keyboardhandler.h"
#include "osk/orlixsoftwarekeyboardjs.h"

#include <QKeyEvent>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QWebElement>
#include <QWebView>

class KeyboardResolutionPolicy;
class orlixExt;

class orlixSoftwareKeyboard : public QWebView, public KeyboardHandler {
    Q_OBJECT

public:
    // Caller types, as the bridge publishes them.
    enum CallerType {
        CAL_NOT_SET = -1,
        CAL_JAVASCRIPT = 1,
        CAL_BROWSER_LINE = 2,
        CAL_BROWSER_MULTI = 3,
        CAL_ELEM_INPUT = 4,
        CAL_ELEM_TEXTAREA = 5,
    };
    enum Result { RES_VALIDATE = 1, RES_CANCEL = 2 };

    // The one keyboard of the process, made on the first call; later calls ignore owner. The
    // launcher reaches it through SoftwareKeyboardOwner, which makes it when it is first needed.
    static orlixSoftwareKeyboard* getInstance(QObject* owner);
    // Normally only through getInstance; tests build their own to try other environments.
    explicit orlixSoftwareKeyboard(QObject* owner);
    ~orlixSoftwareKeyboard() override;

    orlixExt* getJSHandler() const;
    orlixSoftwareKeyboardJS* bridge() const;
    bool isOpen() const override { return isVisible(); }
    int getCallerType() const override { return m_iCallerSet; }
    void resetCallerType();
    QWidget* callerWidget() const { return m_callerWidget; }
    QWidget* targetWidget() const { return m_targetWidget; }
    QWebElement focusedElement() const { return m_focusedElement; }
    QRect placeholderGeometry() const;

    // An application window's bridge, told of the sessions of its window and of page reloads.
    void addApplicationBridge(orlixSoftwareKeyboardJS* applicationBridge);
    // Whether the window's pages may talk to the keyboard now: it is closed, or open for that
    // window (a field of it, or its script opened it).
    bool admits(const QWidget* window) const override;
    void claimConversation(QWidget* window) override;
    // Opens the keyboard without a caller for a script of the window (null: the keyboard page).
    void openForScript(QWidget* window) override;
    void deliver(orlixSoftwareKeyboardJS::EN_ENTRY_SOURCE source, const QString& action,
                 const QVariant& value) override;
    orlixSoftwareKeyboardJS* keyboardPageBridge() override { return m_orlixSKJS; }

    void setCallerType(QWidget* widget, QWebElement element);
    void setCallerWidget();
    void handleElement(QWebElement element);
    void loadSoftwareKeyboard();
    // Loads the keyboard page unless that was done already.
    void preloadSoftwareKeyboard();
    QWebElement setAttrOnElement(QWebElement target) override;
    void clearTextInCaller() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void visibleChanged(bool visible);

public slots:
    void handleKey(QKeyEvent event);
    void showSoftwareKeyboard(QWidget* widget, QWebElement element);
    void showSoftwareKeyboard(QWidget* widget);
    void hideSoftwareKeyboard() override;
    void onLoadStarted();
    void onUrlChanged();
    void attachObject();
    void onTabletNotify(bool isConnected);
    void onCallerWidgetDestroyed();
    void OnReqClose();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool appliesResolutionChange() const;
    void applyInitialGeometry();
    void applyTransparentAppearance();
    void createScriptObjects();
    void parkOnPlaceholder();
    void applyStacking(QWidget* widget);
    void placeAbove(QWidget* widget);
    void takeFocusAndMoveCursor();
    void applyShownGeometry();
    QVariant describeNativeCaller() const;
    void open(QWidget* widget, const QWebElement& element, QWidget* sessionWindow);
    orlixSoftwareKeyboardJS* applicationBridgeOf(const QWidget* window) const;
    // Exit while open is the keyboard page's close request; the application below never sees it.
    bool handleExitKey(const QKeyEvent* key);

    QPointer<orlixExt> skExt;
    // Guarded: it is a child of skExt, whose parent is the owner.
    QPointer<orlixSoftwareKeyboardJS> m_orlixSKJS;
    QObject* owner;
    KeyboardResolutionPolicy* m_resolution;
    QPointer<QWidget> m_targetWidget;
    QWebElement m_focusedElement;
    QPointer<QWidget> m_callerWidget;
    int m_iCallerSet;
    bool tabletConnected;
    bool savedCursorVisible;
    int m_iFocusState;
    QRect keyboardGeometry;
    int scaledWidth;
    int scaledHeight;
    bool m_pageRequested;
    bool m_pageStarted;
    // The window the current or last keyboard session belongs to; null for none or the keyboard page's own.
    QPointer<QWidget> m_sessionWindow;
    QList<QPointer<orlixSoftwareKeyboardJS>> m_applicationBridges;
};

#endif
