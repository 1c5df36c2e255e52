/*
 * Points the launcher and yvkctl at a test's private directories, and reads back the checkpoint
 * found there.
 */
#include "e2ehelpers.h"

#include "launcherprocess.h"
#include "testenvironment.h"

#include <QFile>
#include <QProcess>

// Has to run before launcher.start(), which copies the environment into the process.
void useTestEnvironment(LauncherProcess& launcher, const TestEnvironment& env)
{
    QProcessEnvironment& environment = launcher.environment();
    for (const char* name : {"ENABLE_DBG_OUT", "APPLY_CHANGE_RESOLUTION", "YVK_SUSPEND_TO_RAM"})
        environment.remove(name);
    environment.insert("YVK_DEVICE_ROOT", env.deviceRoot());
    environment.insert("YVK_RUNTIME_DIR", env.runtimeDir());
    environment.insert("YVK_SETTING", env.settingsPath());
}

CtlResult runYvkctl(const QString& runtimeDir, const QStringList& args)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("YVK_RUNTIME_DIR", runtimeDir);
    process.setProcessEnvironment(environment);
    process.start(builtProgram("tools/yvkctl"), args);
    CtlResult result;
    // Also false when yvkctl could not be started; status then stays -1 and both texts stay empty.
    // A run still going after 90 s is killed when process is destroyed on return.
    if (!process.waitForFinished(90000))
        return result;
    result.status = process.exitCode();
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

QString readCheckpoint(const QString& deviceRoot)
{
    QFile file(deviceRoot + "/dev/shm/YVKLauncher.checkpoint");
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
