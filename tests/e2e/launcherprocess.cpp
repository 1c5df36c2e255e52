/*
 * Runs the launcher as a child process and gathers what it prints in m_output. start() empties
 * that text and copies the environment as it stands, so changes through environment() must come
 * first. The waiting methods collect new text through output().
 */
#include "launcherprocess.h"

#include "testenvironment.h"

#include <QElapsedTimer>
#include <QTest>

LauncherProcess::LauncherProcess()
    : m_environment(QProcessEnvironment::systemEnvironment())
{
    m_environment.insert("QT_QPA_PLATFORM", "offscreen");
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

LauncherProcess::~LauncherProcess()
{
    stop();
}

void LauncherProcess::start(const QStringList& args)
{
    m_output.clear();
    m_process.setProcessEnvironment(m_environment);
    m_process.start(builtProgram("launcher/YVKLauncher"), args);
    m_process.waitForStarted();
}

bool LauncherProcess::runToEnd(const QStringList& args, int timeoutMs)
{
    start(args);
    const bool finished = m_process.waitForFinished(timeoutMs);
    output();
    return finished && m_process.exitStatus() == QProcess::NormalExit;
}

bool LauncherProcess::waitForOutput(const QString& text, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!output().contains(text)) {
        // Looks once more, since the last text may have arrived between the loop's check and the
        // end of the process.
        if (timer.elapsed() > timeoutMs || m_process.state() == QProcess::NotRunning)
            return output().contains(text);
        m_process.waitForReadyRead(100);
    }
    return true;
}

bool LauncherProcess::waitForExit(int timeoutMs)
{
    // waitForFinished() returns false for a process that has already ended, hence the state check
    // first.
    const bool finished = m_process.state() == QProcess::NotRunning || m_process.waitForFinished(timeoutMs);
    output();
    return finished && m_process.exitStatus() == QProcess::NormalExit;
}

void LauncherProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

QString LauncherProcess::output()
{
    // readAll() hands out each byte once, so m_output keeps the whole run and a later
    // waitForOutput() still finds earlier text.
    m_output += QString::fromLocal8Bit(m_process.readAll());
    return m_output;
}
