/*
 * Receives the application manager's callbacks through one handler table and acts on three named
 * events: an environment change, a request to restore the last application and the resume from
 * suspend. YVKSuspendToRam() announces itself and blocks until the notification handler sets a
 * shared flag, so the two must run on different threads. The environment import changes
 * process-wide state under a lock of its own. A real-time signal is passed on to DialExitRequest
 * by a handler installed here.
 */
#include "apmclient.h"

#include "dialexitrequest.h"
#include "orlixsettings.h"
#include "orlixwebmanager.h"
#include "timesync.h"
#include "tracesink.h"
#include "utilities.h"

#include <QLocale>
#include <QRegExp>
#include <QThread>
#include <QtDebug>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

QMutex qmtxSTRMutex;
QWaitCondition qwcondResumeFromSTR;
static bool s_resumedFromSTR = false; // guarded by qmtxSTRMutex

const char kMemoryMonitor[] = "YVKLauncherMemoryMonitor";

// The entries are matched by position, so their order must follow the fields of the structure; two
// handlers with the same signature could be swapped without a compile error.
APM_APP_CTRL_HANDLER_s appCtrlHandler = {
    OnGetFocus, OnLoseFocus, OnDestroy, OnGetResource, OnLoseResource, OnNotify,
};

namespace {

const int kEventNameOffset = APM_EVENT_NAME_OFFSET;
// Counts the terminator, so a name keeps at most 250 characters; in a 256-byte record with the
// name at byte 4 the last byte stays zero.
const int kEventNameLimit = 251;

// Known event names are matched as prefixes of the received name, first match wins.
bool eventIs(const char* received, const char* known)
{
    return strncmp(received, known, strlen(known)) == 0;
}

// Copies one name=value entry of the middleware's environment into the process environment.
void importEnvironmentEntry(const QString& env, const char* pattern, const char* variable)
{
    QRegExp entry(QString::fromLatin1(pattern));
    if (entry.indexIn(env) == -1) {
        fprintf_ptr(stderr, " %s[%4d], WARNING: APM does not provide environment variable %s!\n", "updateEnvFromAPM",
                    __LINE__, variable);
        return;
    }
    const QByteArray value = entry.cap(1).toLocal8Bit();
    fprintf_ptr(stderr, " %s[%4d], according to APM, %s=%s\n", "updateEnvFromAPM", __LINE__, variable,
                value.constData());
    setenv(variable, value.constData(), 1);
}

void resumeFromSuspend()
{
    fprintf_ptr(stderr, "###  %s[%4d], APMEvent(ResumeYVKFromSTR), going to qwcondResumeFromSTR.wakeAll()...\n",
                __FUNCTION__, __LINE__);
    // The flag changes under the waiter's mutex, so the wake-up cannot fall between the waiter's
    // test of the flag and its wait.
    QMutexLocker lock(&qmtxSTRMutex);
    s_resumedFromSTR = true;
    qwcondResumeFromSTR.wakeAll();
}

// Polls at most 101 times, 100 ms apart, for the manager to exist. When there is no manager or it
// recovers no window, the memory monitor is told that loading has finished.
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
    postAPMEvent(kMemoryMonitor, "NotifyGuardLoadingFinish");
}

} // namespace

void postAPMEvent(const char* target, const char* eventName)
{
    char record[APM_EVENT_SIZE];
    memset(record, 0, sizeof(record));
    // Longer names are cut, not refused, and the zeroed record leaves no stack bytes behind the
    // name.
    snprintf(record + kEventNameOffset, kEventNameLimit, "%s", eventName);
    APM_PostEvent(target, record);
}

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
    memcpy(name, static_cast<const char*>(data) + kEventNameOffset, sizeof(name) - 1);
    name[sizeof(name) - 1] = '\0';

    if (eventIs(name, "APMEnvChange"))
        updateEnvFromAPM();
    else if (eventIs(name, "GuardAskForRestore"))
        restoreLastApplication();
    else if (eventIs(name, "ResumeYVKFromSTR"))
        resumeFromSuspend();
    return 0;
}

// Reads the environment text once and picks entries out of it. A failed read returns before
// anything is changed, and an entry that is absent leaves the old variable in place.
void updateEnvFromAPM()
{
    static QMutex serialised; // it changes the process environment and the default locale
    QMutexLocker lock(&serialised);
    fprintf(stderr, ">%s[%4d]\n", __FUNCTION__, __LINE__);

    char buffer[2048];
    memset(buffer, 0, sizeof(buffer));
    if (APM_RequestToReadEnv(buffer, sizeof(buffer)) != 0)
        return;
    buffer[sizeof(buffer) - 1] = '\0';
    const QString env = QString::fromLocal8Bit(buffer);

    QRegExp lang("lang=([a-zA-Z]+)");
    if (lang.indexIn(env) != -1) {
        const QByteArray code = lang.cap(1).toLocal8Bit();
        const QByteArray tag = orlixSettings::getInstance()->iso639ToRfc5646(lang.cap(1)).toLocal8Bit();
        // The code goes out as received, while LC_ALL and the default locale take the mapped tag.
        setenv("lang", code.constData(), 1);
        setenv("LC_ALL", tag.constData(), 1);
        fprintf_ptr(stderr, " %s[%4d], according to APM, lang=%s; map to rfc5646=%s\n",
                    __FUNCTION__, __LINE__, code.constData(), tag.constData());
        QLocale::setDefault(QLocale(QString::fromLocal8Bit(tag)));
    } else {
        fprintf_ptr(stderr, " %s[%4d], WARNING: APM does not provide environment variable lang!\n",
                    __FUNCTION__, __LINE__);
    }

    importEnvironmentEntry(env, "country=([a-zA-Z]+)", "country");
    // Takes everything up to the next space, so "TZ=CET-1 x" gives "CET-1"; the other entries stop
    // at the first character that is not a letter.
    importEnvironmentEntry(env, "TZ=([^ ]+)", "TZ");
    QRegExp connectType("ConnectType=([a-zA-Z]+)");
    if (connectType.indexIn(env) != -1)
        setenv("ConnectType", connectType.cap(1).toLocal8Bit().constData(), 1);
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
    // Posted before the mutex is taken. If the resume event comes back before the wait starts, the
    // flag is already set and the loop below is skipped.
    postAPMEvent("CVN", "NotifyYVKReadyToSuspend");
    QMutexLocker lock(&qmtxSTRMutex);
    fprintf_ptr(stderr, "###  %s[%4d], going to qwcondResumeFromSTR.wait(&qmSTRMutex)...\n", __FUNCTION__, __LINE__);
    // The loop guards against wake-ups without the event. wait() gives up the mutex while it
    // sleeps, which lets resumeFromSuspend() take it.
    while (!s_resumedFromSTR)
        qwcondResumeFromSTR.wait(&qmtxSTRMutex);
    fprintf_ptr(stderr, "###  %s[%4d], has resumed from qwcondResumeFromSTR.wait(&qmSTRMutex)...\n",
                __FUNCTION__, __LINE__);
}

void exitDIALYTTV(int)
{
    DialExitRequest::raiseFromSignalHandler();
}

bool installDialExitHandler()
{
    // Called before the handler is installed, so that whatever the first call sets up happens in
    // ordinary code and not inside a signal handler.
    DialExitRequest::instance();
    return signal(SIGRTMAX, exitDIALYTTV) != SIG_ERR;
}
