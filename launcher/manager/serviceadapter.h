// The manager's side of the web-app-manager service: its callbacks run on the service's own
// thread and carry everything that touches a window to the main thread in arrival order.
#ifndef YVK_SERVICEADAPTER_H
#define YVK_SERVICEADAPTER_H

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

class orlixWebManager;
class SoftwareKeyboardOwner;
class QWidget;
class WindowRegistry;

// Thread rules: the receive* and page calls run on the service thread and never touch a
// widget; the *InMainThread operations and setDisplayPath run in the main thread. The service
// calls plain functions, so the parts they act on are kept here from registration on.
class ServiceAdapter {
public:
    // What the callbacks act on; each lives until the process ends.
    struct Parts {
        orlixWebManager* manager;
        WindowRegistry* windows;
        SoftwareKeyboardOwner* keyboard; // null without a keyboard
    };

    // Starts serving the middleware; false when the service cannot be had, above all because
    // another process already serves this runtime directory.
    static bool startService();
    // Registers this adapter's callbacks with the service; from now on they act on parts.
    static void registerCallbacks(const Parts& parts);

    // From here on every callback is refused (the application is closing down).
    static void refuseFromNowOn();
    static bool refusedWhileClosingDown(const char* function, int line);

    static void receiveCommand(int cmd, const char* args);
    static void receiveQuery(int query, unsigned size, char* answer);
    static int receiveKeyEvent(unsigned type, unsigned DFBKeySymbol, unsigned modifiers, int LayerIndex);
    static int receiveKeyEvent(unsigned type, unsigned DFBKeySymbol, unsigned modifiers, unsigned flags,
                               int DFBKeyCode, unsigned DFBDeviceId, int LayerIndex);
    static int receiveMouseEvent(unsigned, unsigned, unsigned, unsigned, unsigned, unsigned, int);
    static void handleKeyCodeEvent(unsigned type, unsigned DFBKeySymbol, unsigned modifiers, unsigned flags,
                                   int DFBKeyCode, unsigned DFBDeviceId, int LayerIndex);
    static void handleMouseEvent(unsigned, unsigned, unsigned, unsigned, unsigned, unsigned, int);
    static void loadPage(const char* uri, int index);
    static void unloadPage(int index);
    static void setPageVisible(int visibility, int index);

    // Main thread: switches the screen's display path (0 normal, 1 AV/SV).
    static void setDisplayPath(int path);

private:
    // The registered parts; null before registration, when every callback is dropped.
    static const Parts* registered();
    static void runInMainThread(const Parts& parts, std::function<void()> work);
    // Copies text and its terminating zero when they fit in size bytes, else logs the warning.
    static void copyAnswer(const QByteArray& text, unsigned size, char* answer);
    static void closeAllAndWait(orlixWebManager* manager);
    static void launch(orlixWebManager* manager, const QStringList& fields);
    static void closeApp(const Parts& parts, const QString& name);
    static void resizeCurrentApp(const QStringList& fields);
    static void moveCurrentApp(const QStringList& fields);
    // A command of two number fields applied to the current window, or its failure message.
    static void applyPairToCurrentApp(const QStringList& fields, const char* failure,
                                      void (QWidget::*apply)(int, int));
    static void hideCurrentApp();
    static void changeUiResolution(const Parts& parts, const QStringList& fields);
    static void loadPageInMainThread(const Parts& parts, const QString& uri, int index);

    static std::atomic<bool> s_closingDown;
    static std::atomic<const Parts*> s_parts;
};

#endif
