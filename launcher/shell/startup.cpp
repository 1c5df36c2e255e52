/*
 * Holds the steps main() runs around the application object: starting the platform and the memory
 * monitor, choosing a locale, announcing the manager, and running the event loop with its
 * shutdown. The functions share no state of their own, but depend on the order in which main()
 * calls them.
 */
#include "shell/startup.h"

#include "apm/apm.h"
#include "apm/apmpostedeventprotocol.h"
#include "manager/orlixwebmanager.h"
#include "shell/apmclient.h"
#include "shell/orlixmdmppreloader.h"
#include "system/qumosystem.h"
#include "tracesink.h"
#include "utilities.h"
#include "ipc/ipcaddress.h"
#include "ipc/ipcchannel.h"

#include <QApplication>
#include <QLocale>
#include <QtDebug>

#include <cstdio>
#include <cstdlib>

void systemInitialize()
{
    QumoSystem::Initialize(0, 0, 0, nullptr);
}

// Called after main() has created the manager with its options. The event is posted only if
// applyChangeResolution() returns true; otherwise just a debug line is written.
void NotifyOrlixWebManagerIsReady()
{
    orlixWebManager* manager = orlixWebManager::getInstance(nullptr);
    if (manager && manager->applyChangeResolution()) {
        fprintf_ptr(stderr, "###  %s[%4d], going to post APMEvent(NotifyWebAppMgrIsReady) to CVN...\n",
                    __FUNCTION__, __LINE__);
        postAPMEvent("CVN", "NotifyWebAppMgrIsReady");
    } else {
        qDebug("### APPLY_CHANGE_RESOLUTION is off");
    }
}

namespace {
constexpr int kCompanionAnswerMs = 500;

// The guard of this launcher serves its event socket in this launcher's own runtime directory;
// a process of that name elsewhere, of this user or another, guards some other launcher.
bool companionServes()
{
    const std::string path = runtimeSocketPath(ApmPostedEventProtocol::socketNameOf(kMemoryMonitor).c_str());
    // Without a socket path there is nothing to connect to, so the companion counts as not running
    // and a start is requested.
    if (path.empty())
        return false;
    int error = 0;
    return IpcChannel::connectTo(path, kCompanionAnswerMs, &error).isOpen();
}
} // namespace

void startMemoryMonitorCompanion()
{
    if (companionServes()) {
        fprintf(stderr, " %s[%4d], %s already exist\n", "main", __LINE__, kMemoryMonitor);
        return;
    }
    // A failed request is only logged; the launcher starts all the same.
    if (APM_RequestToRunSilent(kMemoryMonitor) >= 0)
        fprintf(stderr, " %s[%4d], APM_RequestToRunSilent(%s) succeed\n", "main", __LINE__, kMemoryMonitor);
    else
        fprintf(stderr, " %s[%4d], APM_RequestToRunSilent(%s) failed\n", "main", __LINE__, kMemoryMonitor);
}

void applyStartupLocale()
{
    const QLocale configured(qEnvironmentVariable("YVK_LANG"));
    // QLocale falls back to "C" for an empty or unknown name, so this test covers both an unset
    // YVK_LANG and one that names no known locale.
    if (configured.name() != "C") {
        QLocale::setDefault(configured);
        qDebug(" %s[%4d], according to YVK_LANG, set locale to %s", __FUNCTION__, __LINE__,
               configured.name().toLocal8Bit().constData());
        return;
    }
    updateEnvFromAPM();
    // English is chosen only when neither the system locale nor the current default is usable. If
    // either has a real name, the default is left alone.
    if (QLocale::system().name() == "C" && QLocale().name() == "C") {
        const QLocale english(QLocale::English, QLocale::AnyCountry);
        QLocale::setDefault(english);
        qDebug(" %s[%4d], cannot retrieve default locale, set locale to %s", __FUNCTION__, __LINE__,
               english.name().toLocal8Bit().constData());
    }
}

int launcherMain(const QApplication& app)
{
    OrlixMDMPPreloader* preloader = new OrlixMDMPPreloader();
    // Idle priority lets the preloading run only when no other thread wants the processor, so it
    // does not slow the start.
    preloader->start(QThread::IdlePriority);
    const int result = app.exec();
    clearMemoryCaches();
    QumoSystem::Shutdown();
    // A QThread must not be destroyed while it runs, so the delete has to follow the wait. The
    // wait has no time limit: exit lasts until preloading has returned.
    preloader->wait();
    delete preloader;
    return result;
}
