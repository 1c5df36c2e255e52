// How an HbbTV page gets a new launcher window for its script. The window layer builds windows
// and hands the page a creator; the page layer never needs the window class itself.
#ifndef YVK_SCRIPTWINDOWCREATOR_H
#define YVK_SCRIPTWINDOWCREATOR_H

#include <functional>

class LauncherWindow;
class QWebPage;
class QWidget;

// One new top-level window, seen as what the manager adopts, as a widget and through its page.
struct ScriptWindow {
    LauncherWindow* window = nullptr;
    QWidget* widget = nullptr;
    QWebPage* page = nullptr;
};

// Builds a window with a copy of the opener window's options; all members null when it cannot.
using ScriptWindowCreator = std::function<ScriptWindow()>;

#endif
