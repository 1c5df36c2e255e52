// The DIAL client's exit request (SIGRTMAX) against the real program: it closes YouTube as the
// Exit key would, checkpoint included, and leaves every other application alone.
#include "e2ehelpers.h"
#include "launcherprocess.h"
#include "testenvironment.h"

#include <QtTest>

#include <csignal>

namespace {

// True once process pid catches signal: the kernel lists caught signals in its status.
bool catchesSignal(qint64 pid, int signal)
{
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    }
    return false;
}

} // namespace

class tst_LauncherDialExit : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_env.reset(new TestEnvironment(QString(R"([SETTINGS]

[YOUTUBE]
URL=about:blank#tv
EXIT_KEY_CLOSE_WINDOW=1

[NEWS]
URL=about:blank#news
EXIT_KEY_CLOSE_WINDOW=1
)")));
        QDir().mkpath(m_env->deviceRoot() + "/dev/shm");
        m_launcher.reset(new LauncherProcess());
        useTestEnvironment(*m_launcher, *m_env);
    }

    void cleanup()
    {
        m_launcher.reset();
        m_env.reset();
    }

    void closesYouTubeLikeTheExitKey()
    {
        startWith("YOUTUBE", "YOUTUBE^about:blank#tv");
        QCOMPARE(kill(pid_t(m_launcher->processId()), SIGRTMAX), 0);
        QVERIFY2(m_launcher->waitForOutput("Browser confirms this app is YOUTUBE", 20000),
                 qPrintable(m_launcher->output()));
        QTRY_VERIFY_WITH_TIMEOUT(m_env->postedEvents().contains("CVN YVKLAUNCHER_CSP_CLOSED"), 20000);
        QVERIFY(!QFile::exists(checkpointPath())); // no restore of an application the viewer left
    }

    void ignoredForOtherApplications()
    {
        startWith("NEWS", "NEWS^about:blank#news");
        QCOMPARE(kill(pid_t(m_launcher->processId()), SIGRTMAX), 0);
        QVERIFY(m_launcher->waitForOutput("Browser gets the DIAL YTTV exiting signal", 20000));
        QTest::qWait(1000);
        QVERIFY(!m_launcher->output().contains("Browser confirms this app is YOUTUBE"));
        QVERIFY(!m_env->postedEvents().contains("CVN YVKLAUNCHER_CSP_CLOSED"));
        QCOMPARE(checkpoint(), QString("NEWS^about:blank#news"));
    }

private:
    void startWith(const QString& app, const QString& expectedCheckpoint)
    {
        m_launcher->start({"-app", app});
        QVERIFY(m_launcher->waitForOutput("Create Manager Successfully"));
        QTRY_COMPARE_WITH_TIMEOUT(checkpoint(), expectedCheckpoint, 20000);
        // The handler is installed once the manager stands; before that the signal would kill.
        QTRY_VERIFY_WITH_TIMEOUT(catchesSignal(m_launcher->processId(), SIGRTMAX), 20000);
    }

    QString checkpointPath() const { return m_env->deviceRoot() + "/dev/shm/YVKLauncher.checkpoint"; }

    QString checkpoint() const
    {
        return readCheckpoint(m_env->deviceRoot());
    }

    QScopedPointer<TestEnvironment> m_env;
    QScopedPointer<LauncherProcess> m_launcher;
};

QTEST_GUILESS_MAIN(tst_LauncherDialExit)
#include "tst_launcher_dialexit.moc"
