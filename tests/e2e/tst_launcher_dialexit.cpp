// The DIAL client's exit request (SIGRTMAX) against the real program: it closes YouTube as the
// Exit key would, checkpoint included, and leaves every other application alone.
#include "e2ehelpers.h"
#include "launcherprocess.h"
#include "shell/dialexitsignal.h"
#include "testenvironment.h"

#include <QtTest>

#include <csignal>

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
        QVERIFY2(startWith("YOUTUBE", "YOUTUBE^about:blank#tv"), qPrintable(m_launcher->output()));
        QCOMPARE(kill(pid_t(m_launcher->processId()), dialExitSignal()), 0);
        QVERIFY2(m_launcher->waitForOutput("Browser confirms this app is YOUTUBE", 20000),
                 qPrintable(m_launcher->output()));
        QTRY_VERIFY_WITH_TIMEOUT(m_env->postedEvents().contains("CVN YVKLAUNCHER_CSP_CLOSED"), 20000);
        QVERIFY(!QFile::exists(checkpointPath())); // no restore of an application the viewer left
    }

    void ignoredForOtherApplications()
    {
        QVERIFY2(startWith("NEWS", "NEWS^about:blank#news"), qPrintable(m_launcher->output()));
        QCOMPARE(kill(pid_t(m_launcher->processId()), dialExitSignal()), 0);
        QVERIFY(m_launcher->waitForOutput("Browser gets the DIAL YTTV exiting signal", 20000));
        QTest::qWait(1000);
        QVERIFY(!m_launcher->output().contains("Browser confirms this app is YOUTUBE"));
        QVERIFY(!m_env->postedEvents().contains("CVN YVKLAUNCHER_CSP_CLOSED"));
        QCOMPARE(checkpoint(), QString("NEWS^about:blank#news"));
    }

private:
    // False when the launcher does not come up: a signal to its process id would then go to
    // no launcher at all (to this test's own process group when that id is 0).
    bool startWith(const QString& app, const QString& expectedCheckpoint)
    {
        m_launcher->start({"-app", app});
        if (!m_launcher->waitForOutput("Create Manager Successfully") || m_launcher->processId() <= 0)
            return false;
        // The handler is installed before the event loop runs, and before that the signal would
        // kill: the main thread's answer to a query shows the loop running.
        return QTest::qWaitFor([&] {
            return checkpoint() == expectedCheckpoint
                && runYvkctl(m_env->runtimeDir(), {"running-app"}).out.trimmed() == app;
        }, 20000);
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
