// Tests that start applications from page script through the manager, as the launcher does.
#ifndef YVK_TESTS_MANAGERLAUNCHTARGET_H
#define YVK_TESTS_MANAGERLAUNCHTARGET_H

#include <QString>

class LauncherWindow;

// Registers the extension factory with the manager as the target of pages' launches.
void registerExtensionLaunchingIntoManager();

// The manager's first listed window of the application, or null.
LauncherWindow* windowOf(const QString& appName);

#endif
