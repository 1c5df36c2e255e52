// The steps main() takes to bring the launcher up and down.
#ifndef YVK_STARTUP_H
#define YVK_STARTUP_H

class QApplication;

void systemInitialize();
void NotifyOrlixWebManagerIsReady();

// Starts the memory-monitor companion through the application manager unless it already
// serves this launcher's runtime directory.
void startMemoryMonitorCompanion();

// Default locale from YVK_LANG, else from the middleware's environment, else English.
void applyStartupLocale();

int launcherMain(const QApplication& app);

#endif
