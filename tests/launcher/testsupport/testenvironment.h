// A private device root, runtime directory and settings file for one test process.
#ifndef YVK_TESTENVIRONMENT_H
#define YVK_TESTENVIRONMENT_H

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Points YVK_DEVICE_ROOT, YVK_RUNTIME_DIR and (optionally) YVK_SETTING at fresh temporary
// places, so a test never touches the device's files or another test's sockets. The device
// root starts with an empty "/dev/shm", as the set's does.
class TestEnvironment {
public:
    explicit TestEnvironment(const QString& settingsText = QString());

    QString deviceRoot() const { return m_deviceRoot.path(); }
    QString runtimeDir() const { return m_runtimeDir; }
    QString settingsPath() const { return m_settingsPath; }

    // The events the launcher posted so far, "TARGET NAME" per line.
    QStringList postedEvents() const;
    // The application-manager calls recorded so far, one per line.
    QStringList apmCalls() const;

    // Writes a file below the device root ("/applications/x" lands under it) and returns its path.
    QString writeDeviceFile(const QString& fixedPath, const QByteArray& content) const;

private:
    QTemporaryDir m_deviceRoot;
    QTemporaryDir m_runtimeParent;
    QString m_runtimeDir;
    QString m_settingsPath;
};

// The built program and tools, for tests that run them.
QString builtProgram(const QString& relativePath);

#endif
