/*
 * Gives a test process its own file tree, tells the launcher about it through environment
 * variables, and reads back the logs that collect under the runtime directory. The constructor has
 * to run before the code under test looks at those variables. They stay set after the object is
 * destroyed, although the temporary directories they name go with it.
 */
#include "testenvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

static QStringList readLines(const QString& path)
{
    QFile file(path);
    // A log that cannot be opened, for instance because nothing was recorded yet, counts as no
    // lines, so tests can poll it early.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

TestEnvironment::TestEnvironment(const QString& settingsText)
{
    m_runtimeDir = m_runtimeParent.path() + "/runtime";
    QDir().mkpath(m_runtimeDir);
    QFile::setPermissions(m_runtimeDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // As on the set: the checkpoint and the launcher's other run-time files live there.
    QDir().mkpath(m_deviceRoot.path() + "/dev/shm");
    qputenv("YVK_DEVICE_ROOT", m_deviceRoot.path().toLocal8Bit());
    qputenv("YVK_RUNTIME_DIR", m_runtimeDir.toLocal8Bit());
    // Null and empty differ: QString() clears an inherited YVK_SETTING, while "" still writes an
    // empty settings file.
    if (settingsText.isNull()) {
        qunsetenv("YVK_SETTING");
        return;
    }
    m_settingsPath = m_runtimeParent.path() + "/YVKLauncher.ini";
    QFile file(m_settingsPath);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(settingsText.toUtf8());
    qputenv("YVK_SETTING", m_settingsPath.toLocal8Bit());
}

QStringList TestEnvironment::postedEvents() const
{
    return readLines(m_runtimeDir + "/apm/events.log");
}

QStringList TestEnvironment::apmCalls() const
{
    return readLines(m_runtimeDir + "/apm/calls.log");
}

QString TestEnvironment::writeDeviceFile(const QString& fixedPath, const QByteArray& content) const
{
    const QString path = m_deviceRoot.path() + fixedPath;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(content);
    return path;
}

QString builtProgram(const QString& relativePath)
{
    return qEnvironmentVariable("YVK_BINARY_DIR") + "/" + relativePath;
}
