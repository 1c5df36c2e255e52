/*
 * Points launches from page script at the window manager and finds windows by application name.
 */
#include "managerlaunchtarget.h"

#include "ext/orlixextfactoryconcrete.h"
#include "manager/orlixwebmanager.h"
#include "window/launcherwindow.h"

void registerExtensionLaunchingIntoManager()
{
    OrlixExtFactoryConcrete* factory = getOrlixExtFactoryConcrete();
    // The manager is looked up on each call, so this may run before the manager exists; until then
    // the target is null and no manager gets created by asking.
    factory->setLaunchTarget([]() -> QObject* {
        return orlixWebManager::isInitialized() ? orlixWebManager::getInstance(nullptr) : nullptr;
    });
    registerOrlixExtFactory(factory);
}

LauncherWindow* windowOf(const QString& appName)
{
    for (LauncherWindow* window : orlixWebManager::windowList()) {
        if (window->appName() == appName)
            return window;
    }
    return nullptr;
}
