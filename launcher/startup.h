// The steps main() takes to bring the launcher up and down.
#ifndef YVK_STARTUP_H
#define YVK_STARTUP_H

#include <directfb.h>

class QApplication;

void systemInitialize();
void NotifyOrlixWebManagerIsReady();

// Starts the memory-monitor companion through the application manager unless it already runs.
void startMemoryMonitorCompanion();

// Configures the DirectFB display layer from WEB_RESOLUTION_WIDTH/HEIGHT and DFB_LAYER; does
// nothing without both sizes or without an interface.
void configureDisplayLayer(IDirectFB* directFB);

// Default locale from YVK_LANG, else from the middleware's environment, else English.
void applyStartupLocale();

int launcherMain(const QApplication& app);

#endif
