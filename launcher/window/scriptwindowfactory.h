// The windows that scripts of an HbbTV page open: launcher windows like the page's own.
#ifndef YVK_SCRIPTWINDOWFACTORY_H
#define YVK_SCRIPTWINDOWFACTORY_H

#include "page/scriptwindowcreator.h"

#include <QString>
#include <QVariantHash>

class ScriptWindowFactory {
public:
    // Script windows one application may have open at once, when the settings name no other
    // number ("MAX_SCRIPT_WINDOWS" of section SETTINGS, 0 to kMostScriptWindows).
    static constexpr int kDefaultScriptWindows = 4;
    static constexpr int kMostScriptWindows = 64;

    // Gives window's page, when it is an HbbTV page, a creator of windows like window.
    static void attachTo(LauncherWindow* window);
    // A new parentless window with a copy of opener's options and its context, not full screen,
    // HbbTV on; none once opener's application has as many script windows open as its context
    // allows.
    static ScriptWindow open(const LauncherWindow& opener);

    // Main thread: the script windows of appName that are still open.
    static int openScriptWindows(const QString& appName);
    // The limit the global settings section (SETTINGS) sets.
    static int scriptWindowLimit(const QVariantHash& settings);
};

#endif
