/*
 * Handles the application manager's callbacks and the launcher's start-up wait for resume.
 * OnNotify takes the event name out of the record and dispatches it to an environment update, a
 * window recovery, a resume or a ping answer. The callbacks run on the library's thread, so resume
 * reaches the waiting YVKSuspendToRam through a mutex, a flag and a condition, and the ping answer
 * is queued to the manager's thread. The DIAL exit signal takes a separate route through
 * DialExitRequest.
 */
#include "shell/apmclient.h"

#include "apmlink.h"
#include "manager/orlixwebmanager.h"
#include "shell/dialexitrequest.h"
#include "shell/dialexitsignal.h"
#include "shell/timesync.h"
#include "tracesink.h"
#include "utilities.h"

#include <QThread>
#include <QtDebug>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

QMutex qmtxSTRMutex;
QWaitCondition qwcondResumeFromSTR;
static bool s_resumedFromSTR = false; // guarded by qmtxSTRMutex

// The initialiser is positional, so the handlers must stay in the order of the structure's fields.
APM_APP_CTRL_HANDLER_s appCtrlHandler = {
    OnGetFocus, OnLoseFocus, OnDestroy, OnGetResource, OnLoseResource, OnNotify,
};

namespace {

const int kEventNameOffset = APM_EVENT_NAME_OFFSET;

// Known event names are matched as prefixes of the received name, first match wins.
bool eventIs(const char* received, const char* known)
{
    // The length compared is that of the known name, so "GuardPing" also accepts "GuardPing2". A
    // new name that begins with an existing one must be tested before it in OnNotify.
    return strncmp(received, known, strlen(known)) == 0;
}

void resumeFromSuspend()
{
    fprintf_ptr(stderr, "###  %s[%4d], APMEvent(ResumeYVKFromSTR), going to qwcondResumeFromSTR.wakeAll()...\n",
                __FUNCTION__, __LINE__);
    // The flag changes under the same mutex the waiter holds while testing it. Without that, the
    // wake-up could fall between the waiter's test and its wait, and be lost.
    QMutexLocker lock(&qmtxSTRMutex);
    s_resumedFromSTR = true;
    qwcondResumeFromSTR.wakeAll();
}

void restoreLastApplication()
{
    // The manager is never created from this thread: wait for start-up to make it.
    for (int sleeps = 0; !orlixWebManager::isInitialized() && sleeps < 101; ++sleeps)
        QThread::msleep(100);
    bool recovered = false;
    if (orlixWebManager::isInitialized())
        recovered = orlixWebManager::getInstance(nullptr)->recoverLauncherWindow();
    else
        qDebug("###  %s[%4d], FATAL ERROR: orlixWebManager not instantiated after waiting for 10 seconds!",
               __FUNCTION__, __LINE__);
    if (recovered)
        return;
    qDebug("###  %s[%4d], error: cannot find valid recovery URL", __FUNCTION__, __LINE__);
    fprintf_ptr(stderr, "###  %s[%4d], going to post APMEvent(NotifyGuardLoadingFinish) to %s...\n",
                __FUNCTION__, __LINE__, kMemoryMonitor);
    // Posted only when no window was recovered; after a successful recovery the function has
    // already returned.
    postAPMEvent(kMemoryMonitor, "NotifyGuardLoadingFinish");
}

// The guard's liveness ping: the answer must come from the main thread, so that a page that
// never gives it back is seen as the hang it is. Before the manager exists the guard does not
// ping yet.
void answerGuardPing()
{
    if (!orlixWebManager::isInitialized())
        return;
    // The manager is the context object, so the queued lambda runs in that object's thread once
    // its event loop gets there. A direct call would answer from the library's thread even while
    // the main thread hangs.
    QMetaObject::invokeMethod(
        orlixWebManager::getInstance(nullptr),
        [] { postAPMEvent(kMemoryMonitor, "NotifyGuardYVKLauncherAlive"); }, Qt::QueuedConnection);
}

} // namespace

int OnGetFocus()
{
    fprintf(stderr, "[YVK]OnGetFocus()\n");
    return 0;
}

int OnLoseFocus()
{
    fprintf(stderr, "[YVK]OnLossFocus()\n");
    return 0;
}

int OnDestroy()
{
    fprintf(stderr, "[YVK]OnDestroy()\n");
    return 0;
}

int OnLoseResource(APM_RESOURCE_e)
{
    fprintf(stderr, "[YVK]OnResourceUnavailable()\n");
    return 0;
}

int OnGetResource(APM_RESOURCE_e)
{
    fprintf(stderr, "[YVK]OnResourceAvailable()\n");
    // The clock is synchronised only when FORCE_RDATE reads as a non-zero number.
    if (readDecimalEnv("FORCE_RDATE") != 0)
        syncSystemTimeWithNtp();
    return 0;
}

int OnNotify(APM_NOTIFY_e, void* data)
{
    fprintf(stderr, "[YVK]OnNotify()\n");
    if (!data)
        return 0;
    // The sender's record may lack a terminator: read at most the name field.
    char name[APM_EVENT_SIZE - kEventNameOffset + 1];
    // Copies exactly the bytes from kEventNameOffset up to APM_EVENT_SIZE, so data must point to a
    // record of at least that size. The extra byte of the array is for the terminator set next.
    memcpy(name, static_cast<const char*>(data) + kEventNameOffset, sizeof(name) - 1);
    name[sizeof(name) - 1] = '\0';

    if (eventIs(name, "APMEnvChange"))
        requestEnvUpdateFromAPM();
    else if (eventIs(name, "GuardAskForRestore"))
        restoreLastApplication();
    else if (eventIs(name, "ResumeYVKFromSTR"))
        resumeFromSuspend();
    else if (eventIs(name, "GuardPing"))
        answerGuardPing();
    // Unknown names are ignored and answered with 0 like the handled ones.
    return 0;
}

void YVKSuspendToRam()
{
    if (readDecimalEnv("YVK_SUSPEND_TO_RAM") == 0) {
        qDebug("###  YVK_SUSPEND_TO_RAM (STR) is off, YVKLauncher will skip STR blocking and continue launching directly");
        return;
    }
    qDebug("###  YVK_SUSPEND_TO_RAM (STR) is on, YVKLauncher will block until awakened by Corvane");
    fprintf_ptr(stderr, "###  %s[%4d], going to post APMEvent(NotifyYVKReadyToSuspend) to CVN...\n",
                __FUNCTION__, __LINE__);
    // Posted before the mutex is taken, so the resume may arrive before the wait begins; the flag
    // then makes the loop below skip waiting.
    postAPMEvent("CVN", "NotifyYVKReadyToSuspend");
    QMutexLocker lock(&qmtxSTRMutex);
    fprintf_ptr(stderr, "###  %s[%4d], going to qwcondResumeFromSTR.wait(&qmSTRMutex)...\n", __FUNCTION__, __LINE__);
    // A condition may wake without cause, so the flag decides. wait releases the mutex while
    // sleeping, which lets resumeFromSuspend set it. There is no timeout.
    while (!s_resumedFromSTR)
        qwcondResumeFromSTR.wait(&qmtxSTRMutex);
    fprintf_ptr(stderr, "###  %s[%4d], has resumed from qwcondResumeFromSTR.wait(&qmSTRMutex)...\n",
                __FUNCTION__, __LINE__);
}

void exitDIALYTTV(int)
{
    // This runs in signal context, where Qt calls and memory allocation are not allowed, so it
    // only hands the request over.
    DialExitRequest::raiseFromSignalHandler();
}

bool installDialExitHandler()
{
    // Created before the handler is installed, so that the first signal finds the pipe open. Call
    // this from the main thread, because the notifier belongs to the thread that creates it.
    DialExitRequest::instance();
    const int exitSignal = dialExitSignal();
    if (exitSignal != SIGRTMAX)
        fprintf(stderr, "[BROWSER]DIAL, SIGRTMAX (%d) cannot be delivered here, exitDIALYTTV takes signal %d\n",
                int(SIGRTMAX), exitSignal);
    return signal(exitSignal, exitDIALYTTV) != SIG_ERR;
}
