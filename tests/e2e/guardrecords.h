// What a guard left in "<runtime dir>/guard/": its log, the events posted to it, the deaths it
// recorded and the output of the launchers it started; and the processes named there, for cleaning up.
#ifndef YVK_GUARDRECORDS_H
#define YVK_GUARDRECORDS_H

#include <QString>
#include <QStringList>
#include <QVector>

#include <sys/types.h>

class GuardRecords {
public:
    explicit GuardRecords(const QString& runtimeDir);

    QStringList log() const;
    QStringList events() const;
    // "deaths.log": one death a line, fields separated by tabs.
    QStringList deaths() const;
    QString launcherOutput() const;
    int logCount(const QString& text) const;

    pid_t guardPid() const;
    // The launcher the guard follows now: the last one it started or was told stands by.
    pid_t guardedLauncher() const;

    // Ends the guard (SIGTERM), then kills every launcher it named; waits for both.
    void stopGuardAndItsLaunchers() const;

private:
    QVector<pid_t> pidsAfter(const QString& text) const;

    QString m_dir;
};

// Gone, or a zombie that only waits for its parent.
bool processHasEnded(pid_t pid);

#endif
