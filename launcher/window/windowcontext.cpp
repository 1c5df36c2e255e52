#include "window/windowcontext.h"

#include "orlixsettings.h"
#include "osk/softwarekeyboardowner.h"
#include "window/scriptwindowfactory.h"

WindowContext WindowContext::ofProcess()
{
    const QVariantHash settings = orlixSettings::getInstance()->getSettings().toHash();
    WindowContext context;
    // The manager makes the keyboard's holder first, as the keyboard's owner; a window only asks it.
    context.keyboard = [] { return SoftwareKeyboardOwner::getInstance(nullptr); };
    context.loadingIconFile = settings.value("LOADING_ICON_FILE").toString();
    context.userScriptPath = settings.value("USER_SCRIPT_PATH").toString();
    context.maxScriptWindows = ScriptWindowFactory::scriptWindowLimit(settings);
    return context;
}
