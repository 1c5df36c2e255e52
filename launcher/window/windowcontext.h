// What a launcher window needs from the rest of the process, handed in by whoever creates it so
// that the window reaches no singleton itself.
#ifndef YVK_WINDOWCONTEXT_H
#define YVK_WINDOWCONTEXT_H

#include <QString>

#include <functional>

class LauncherWindow;
class SoftwareKeyboardOwner;

struct WindowContext {
    // The on-screen keyboard shared by every window. Asked for only when a window needs it: the
    // keyboard is a page of its own, too heavy to make for windows that never type.
    std::function<SoftwareKeyboardOwner*()> keyboard;
    // "LOADING_ICON_FILE" of section SETTINGS: the loading animation; empty for none.
    QString loadingIconFile;
    // "USER_SCRIPT_PATH" of section SETTINGS: the script run in each document of a USER_SCRIPT
    // application.
    QString userScriptPath;
    // "MAX_SCRIPT_WINDOWS" of section SETTINGS: script windows one application may have open.
    int maxScriptWindows = 0;
    // Runs on each window made with this context once it is built; the windows a window opens
    // (siblings, script windows) carry its context and so get the same. Developer windows get
    // their tools here; a TV window's is empty.
    std::function<void(LauncherWindow*)> decorate;

    // The process's keyboard and the values of the settings file.
    static WindowContext ofProcess();
};

#endif
