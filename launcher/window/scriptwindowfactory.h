// The windows that scripts of an HbbTV page open: launcher windows like the page's own.
#ifndef YVK_SCRIPTWINDOWFACTORY_H
#define YVK_SCRIPTWINDOWFACTORY_H

#include "page/scriptwindowcreator.h"

class ScriptWindowFactory {
public:
    // Gives window's page, when it is an HbbTV page, a creator of windows like window.
    static void attachTo(LauncherWindow* window);
    // A new parentless window with a copy of opener's options, not full screen, HbbTV on.
    static ScriptWindow open(const LauncherWindow& opener);
};

#endif
