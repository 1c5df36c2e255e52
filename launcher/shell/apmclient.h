// The launcher's side of the application manager: callbacks, events, environment, suspend.
#ifndef YVK_APMCLIENT_H
#define YVK_APMCLIENT_H

#include "apm/apm.h"
#include "apmlink.h"

#include <QMutex>
#include <QWaitCondition>

// The suspend-to-RAM start-up wait and the flag that keeps an early resume from being lost.
extern QMutex qmtxSTRMutex;
extern QWaitCondition qwcondResumeFromSTR;

// The table handed to APM_Join; the library calls it on its own thread.
extern APM_APP_CTRL_HANDLER_s appCtrlHandler;

int OnGetFocus();
int OnLoseFocus();
int OnDestroy();
int OnGetResource(APM_RESOURCE_e resource);
int OnLoseResource(APM_RESOURCE_e resource);
int OnNotify(APM_NOTIFY_e notify, void* data);

void YVKSuspendToRam();
void exitDIALYTTV(int signal);

// Installs exitDIALYTTV for SIGRTMAX (dialExitSignal(): another number only where SIGRTMAX
// cannot be delivered) and the main-thread end of its hand-off; false when signal() fails.
bool installDialExitHandler();

#endif
