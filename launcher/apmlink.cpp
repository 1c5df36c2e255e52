// The launcher's own calls into the application manager: posting events and reading its environment.
#include "apmlink.h"

#include "apm/apm.h"

#include "orlixsettings.h"
#include "tracesink.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegExp>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

const char kMemoryMonitor[] = "YVKLauncherMemoryMonitor";

namespace {

const int kEventNameOffset = APM_EVENT_NAME_OFFSET;
// The snprintf limit counts the terminator: a 300-character name is cut to 250 characters.
const int kEventNameLimit = 251;

// Copies one name=value entry of the middleware's environment into the process environment.
void importEnvironmentEntry(const QString& env, const char* pattern, const char* variable)
{
    QRegExp entry(QString::fromLatin1(pattern));
    // The search is unanchored and takes the first match; without one the variable keeps its
    // earlier value.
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

// Environment refreshes asked for on other threads, applied by the main thread's event loop:
// whether an application object runs there, and whether a refresh came before it did.
std::mutex g_refreshLock;
// Both flags are read and written only under g_refreshLock.
bool g_applicationRuns = false;
bool g_refreshBeforeStart = false;

// Caller holds g_refreshLock, and the application object runs.
void queueRefreshToMainThread()
{
    // Queued with the application object as context, so the refresh runs on that object's thread
    // and is dropped if the object is destroyed first.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { updateEnvFromAPM(); }, Qt::QueuedConnection);
}

void stopTakingRefreshes()
{
    // Runs while the application object is being torn down. Taking the lock waits for a requester
    // that is still using the object; later requests only set the early-request flag.
    std::lock_guard<std::mutex> lock(g_refreshLock);
    g_applicationRuns = false;
}

// Runs in the application object's constructor, on the main thread.
void startTakingRefreshes()
{
    std::lock_guard<std::mutex> lock(g_refreshLock);
    g_applicationRuns = true;
    qAddPostRoutine(stopTakingRefreshes);
    // The flag is read and cleared in one step under the lock, so several early requests become
    // one refresh and none slips between the two states. It is queued because the application's
    // constructor is still running.
    if (std::exchange(g_refreshBeforeStart, false))
        queueRefreshToMainThread();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startTakingRefreshes)

void postAPMEvent(const char* target, const char* eventName)
{
    char record[APM_EVENT_SIZE];
    memset(record, 0, sizeof(record));
    snprintf(record + kEventNameOffset, kEventNameLimit, "%s", eventName);
    APM_PostEvent(target, record);
}

// Has three outcomes: remembered when no application object runs, queued when asked from another
// thread, or run at once on the main thread.
void requestEnvUpdateFromAPM()
{
    {
        std::lock_guard<std::mutex> lock(g_refreshLock);
        if (!g_applicationRuns) {
            g_refreshBeforeStart = true;
            return;
        }
        // instance() can be used here because the running flag is set and the teardown routine
        // needs the same lock to clear it.
        if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
            queueRefreshToMainThread();
            return;
        }
    }
    // Called after the inner scope has released the lock, so other threads can queue a refresh
    // while this one reads the environment.
    updateEnvFromAPM();
}

void updateEnvFromAPM()
{
    fprintf(stderr, ">%s[%4d]\n", __FUNCTION__, __LINE__);

    char buffer[2048];
    memset(buffer, 0, sizeof(buffer));
    // Zero means success; any other answer leaves the environment and locale as they were.
    if (APM_RequestToReadEnv(buffer, sizeof(buffer)) != 0)
        return;
    buffer[sizeof(buffer) - 1] = '\0';
    const QString env = QString::fromLocal8Bit(buffer);

    QRegExp lang("lang=([a-zA-Z]+)");
    if (lang.indexIn(env) != -1) {
        const QByteArray code = lang.cap(1).toLocal8Bit();
        const QByteArray tag = orlixSettings::getInstance()->iso639ToRfc5646(lang.cap(1)).toLocal8Bit();
        setenv("lang", code.constData(), 1);
        setenv("LC_ALL", tag.constData(), 1);
        fprintf_ptr(stderr, " %s[%4d], according to APM, lang=%s; map to rfc5646=%s\n",
                    __FUNCTION__, __LINE__, code.constData(), tag.constData());
        // Changes the default for QLocale objects made later; setting LC_ALL alone would not
        // update it.
        QLocale::setDefault(QLocale(QString::fromLocal8Bit(tag)));
    } else {
        fprintf_ptr(stderr, " %s[%4d], WARNING: APM does not provide environment variable lang!\n",
                    __FUNCTION__, __LINE__);
    }

    importEnvironmentEntry(env, "country=([a-zA-Z]+)", "country");
    importEnvironmentEntry(env, "TZ=([^ ]+)", "TZ");
    // Unlike the two entries above, a missing ConnectType is passed over without a warning.
    QRegExp connectType("ConnectType=([a-zA-Z]+)");
    if (connectType.indexIn(env) != -1)
        setenv("ConnectType", connectType.cap(1).toLocal8Bit().constData(), 1);
}
