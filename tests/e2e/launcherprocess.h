// The real YVKLauncher, started in a private device root and runtime directory.
#ifndef YVK_LAUNCHERPROCESS_H
#define YVK_LAUNCHERPROCESS_H

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

class LauncherProcess {
public:
    LauncherProcess();
    ~LauncherProcess();

    QProcessEnvironment& environment() { return m_environment; }

    void start(const QStringList& args);
    // Runs to the end (the process must exit by itself); false on time-out.
    bool runToEnd(const QStringList& args, int timeoutMs = 60000);
    // Waits until the combined output holds text; false on time-out.
    bool waitForOutput(const QString& text, int timeoutMs = 60000);
    // Waits for the process to end by itself; false on time-out.
    bool waitForExit(int timeoutMs);
    void stop();

    int exitCode() const { return m_process.exitCode(); }
    bool isRunning() const { return m_process.state() == QProcess::Running; }
    qint64 processId() const { return m_process.processId(); }
    QString output();

private:
    QProcess m_process;
    QProcessEnvironment m_environment;
    QString m_output;
};

#endif
