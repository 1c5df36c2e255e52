// YVKLauncher: the web-application runtime the middleware starts and drives.
#include "apm/apm.h"
#include "displaylayer.h"
#include "hbbtv/hbbtvdriver.h"
#include "manager/orlixwebmanager.h"
#include "manager/serviceadapter.h"
#include "memory/memorymanager.h"
#include "shell/apmclient.h"
#include "shell/launcherapplication.h"
#include "shell/runawayscriptwatch.h"
#include "shell/startup.h"
#include "system/qumosystem.h"
#include "tracesink.h"

#include <QtDebug>

#include <cstdio>

namespace {

// Leaves the application manager as the very last step of process exit.
class LateAPMLeave {
public:
    ~LateAPMLeave()
    {
        fprintf_ptr(stderr, ">LateAPMLeave::%s[%4d]\n", "~LateAPMLeave", __LINE__);
        APM_Leave();
    }
};

LateAPMLeave lateAPMLeave;

} // namespace

int main(int argc, char** argv)
{
    loadPRINTFWrapper();
    RunawayScriptWatch::applyToEngine();
    MemoryManager::adjustOomAdj(15);
    if (APM_Join(&appCtrlHandler) != 0) {
        fprintf(stderr, "APM client test program aborted.\n");
        return -1;
    }
    startMemoryMonitorCompanion();
    YVKSuspendToRam();
    systemInitialize();
    configureDisplayLayer(QumoSystem::GetInstance()->directFB(), "WEB_RESOLUTION_WIDTH", "WEB_RESOLUTION_HEIGHT");
    applyStartupLocale();

    LauncherApplication app(argc, argv);
    // A launcher the middleware cannot reach is of no use: end before anything is shown.
    if (!ServiceAdapter::startService()) {
        fprintf(stderr, "[YVK]Cannot serve the web-app-manager service: another YVKLauncher serves it already, "
                        "or its runtime directory is unusable. Exiting.\n");
        return 1;
    }
    orlixWebManager::getInstance(&windowOptions);
    NotifyOrlixWebManagerIsReady();
    qDebug("Create Manager Successfully");
    if (!installDialExitHandler())
        fprintf(stderr, "[BROWSER]DIAL, signal(SIGRTMAX, exitDIALYTTV) == SIG_ERR\n");
    HbbtvDriver::init(true);
    return launcherMain(app);
}
