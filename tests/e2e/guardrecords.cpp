/*
 * Rebuilds what a guard did from the text files in its directory. Each query reads its file
 * afresh, so it sees lines added since the last call, and an unreadable file counts as empty.
 * Process ids come from the guard's log through pidsAfter(), and the cleanup acts on those.
 */
#include "guardrecords.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <cerrno>
#include <csignal>

namespace {
QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

void waitUntilEnded(pid_t pid, int timeoutMs)
{
    // On time-out the macro records a test failure and returns from this function only, so the
    // cleanup goes on.
    QTRY_VERIFY_WITH_TIMEOUT(processHasEnded(pid), timeoutMs);
}
} // namespace

bool processHasEnded(pid_t pid)
{
    if (kill(pid, 0) != 0)
        return errno == ESRCH;
    const QString stat = readText(QString("/proc/%1/stat").arg(pid));
    // The name may itself hold spaces and parentheses, so the state is taken after the last one:
    // "42 (a) b) Z 1" gives "Z". No parenthesis at all means the process went after the kill()
    // above.
    const int afterName = stat.lastIndexOf(')');
    return afterName < 0 || stat.mid(afterName + 2, 1) == "Z";
}

GuardRecords::GuardRecords(const QString& runtimeDir)
    : m_dir(runtimeDir + "/guard")
{
}

QStringList GuardRecords::log() const
{
    return readText(m_dir + "/guard.log").split('\n', Qt::SkipEmptyParts);
}

QStringList GuardRecords::events() const
{
    return readText(m_dir + "/events.log").split('\n', Qt::SkipEmptyParts);
}

QStringList GuardRecords::deaths() const
{
    return readText(m_dir + "/deaths.log").split('\n', Qt::SkipEmptyParts);
}

QString GuardRecords::launcherOutput() const
{
    return readText(m_dir + "/launcher.log");
}

int GuardRecords::logCount(const QString& text) const
{
    return log().filter(text).size();
}

QVector<pid_t> GuardRecords::pidsAfter(const QString& text) const
{
    // Matches text literally: "the launcher, pid" finds 412 in "the launcher, pid 412".
    const QRegularExpression pattern(QRegularExpression::escape(text) + " (\\d+)");
    QVector<pid_t> pids;
    for (const QString& line : log()) {
        const QRegularExpressionMatch match = pattern.match(line);
        if (match.hasMatch())
            pids << pid_t(match.captured(1).toInt());
    }
    return pids;
}

pid_t GuardRecords::guardPid() const
{
    const QVector<pid_t> pids = pidsAfter("started, pid");
    return pids.isEmpty() ? 0 : pids.last();
}

pid_t GuardRecords::guardedLauncher() const
{
    const QVector<pid_t> pids = pidsAfter("the launcher, pid");
    return pids.isEmpty() ? 0 : pids.last();
}

void GuardRecords::stopGuardAndItsLaunchers() const
{
    const pid_t guard = guardPid();
    if (guard > 0 && !processHasEnded(guard)) {
        kill(guard, SIGTERM);
        waitUntilEnded(guard, 10000);
    }
    // The log is read again once the guard has been dealt with, so launchers it named while ending
    // are included.
    for (pid_t launcher : pidsAfter("the launcher, pid")) {
        if (!processHasEnded(launcher)) {
            kill(launcher, SIGKILL);
            waitUntilEnded(launcher, 10000);
        }
    }
}
