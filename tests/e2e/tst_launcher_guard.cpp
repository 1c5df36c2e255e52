// The real launcher with its real guard: a killed launcher comes back with the viewer's
// application and page, a crash loop ends on the portal and then in no restart at all, and a
// requested exit stays an exit.
#include "e2ehelpers.h"
#include "guardrecords.h"
#include "httptestserver.h"
#include "launcherprocess.h"
#include "testenvironment.h"

#include <QTcpServer>
#include <QtTest>

#include <csignal>

class tst_LauncherGuard : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        // Every restore must reach the server: nothing may come from a cache.
        for (const char* path : {"/news/second", "/news/loop"})
            m_server.respond(path, "Cache-Control: no-store\r\n", "<html><body>news</body></html>");
        // The portal's page never arrives, so it never reports a URL: a launcher started on it
        // would otherwise race the restore for the checkpoint, which the launcher reads only
        // after it has started its own application.
        QVERIFY(m_silentPortal.listen(QHostAddress::LocalHost));
    }

    void init()
    {
        m_env.reset(new TestEnvironment(QString("[SETTINGS]\n\n[WEBPORTAL]\nURL=%1\n\n[NEWS]\nURL=%2\n")
                                            .arg(QString("http://127.0.0.1:%1/portal").arg(m_silentPortal.serverPort()),
                                                 m_server.url("/news/home").toString())));
        m_guard.reset(new GuardRecords(m_env->runtimeDir()));
        m_launcher.reset(new LauncherProcess());
        useTestEnvironment(*m_launcher, *m_env);
        QProcessEnvironment& environment = m_launcher->environment();
        environment.remove("YVK_GUARD_DEATH_LIMIT");
        environment.remove("YVK_GUARD_DEATH_WINDOW_SECONDS");
        // Where the application manager finds the companion by name, as on the set.
        environment.insert("PATH", builtProgram("launcher") + ":" + environment.value("PATH"));
    }

    void cleanup()
    {
        if (m_guard)
            m_guard->stopGuardAndItsLaunchers();
        if (m_guardProcess)
            m_guardProcess->waitForFinished(10000);
        m_guardProcess.reset();
        m_launcher.reset();
        m_guard.reset();
        m_env.reset();
    }

    void killedLauncherComesBackWithItsApplicationAndPage()
    {
        startGuard();
        startLauncher({});
        const QString page = m_server.url("/news/second").toString();
        QCOMPARE(ctl({"launch", "NEWS", page}).status, 0);
        // The page must be shown in full: no checkpoint write may be under way at the kill.
        QTRY_VERIFY_WITH_TIMEOUT(m_launcher->output().contains("Loaded: " + page), 20000);
        QCOMPARE(checkpoint(), "NEWS^" + page);
        QCOMPARE(m_server.requestsFor("/news/second").size(), 1);

        pid_t restarted = 0;
        killAndWaitForRestart(m_guard->guardedLauncher(), &restarted);
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(m_server.requestsFor("/news/second").size(), 2, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(ctl({"running-app"}).out.trimmed(), QString("NEWS"), 20000);
        QCOMPARE(checkpoint(), "NEWS^" + page);
        QTRY_VERIFY_WITH_TIMEOUT(hasEvent("NotifyGuardLoadingFinish", restarted), 20000);
        QCOMPARE(m_guard->logCount(QString("asked launcher pid %1 to restore").arg(restarted)), 1);
        QVERIFY(hasEvent("NotifyGuardYVKLauncherStandby", restarted));
    }

    void launcherStartsItsGuardOnlyWhenNoneRuns()
    {
        QProcess pidof;
        pidof.start("pidof", {"YVKLauncherMemoryMonitor"});
        if (pidof.waitForFinished(10000) && pidof.exitCode() == 0)
            QSKIP("another guard runs on this machine; the launcher would rightly not start its own");
        m_launcher->start({});
        QTRY_VERIFY_WITH_TIMEOUT(m_launcher->output().contains("APM_RequestToRunSilent(YVKLauncherMemoryMonitor) succeed")
                                     || m_launcher->output().contains("YVKLauncherMemoryMonitor already exist"),
                                 20000);
        if (!m_launcher->output().contains("succeed"))
            QSKIP("another guard started on this machine meanwhile; the launcher rightly did not start its own");
        QTRY_VERIFY_WITH_TIMEOUT(m_launcher->output().contains("Create Manager Successfully"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(m_guard->guardPid() > 0, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(m_guard->guardedLauncher() > 0, 20000);

        // The launcher the guard brings back finds it running and starts no second one.
        killAndWaitForRestart(m_guard->guardedLauncher());
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(m_guard->launcherOutput().contains("YVKLauncherMemoryMonitor already exist"), 20000);
        QCOMPARE(m_env->apmCalls().filter("APM_RequestToRunSilent").size(), 1);
        // Nothing to restore: the launcher says so to the guard.
        QTRY_VERIFY_WITH_TIMEOUT(hasEvent("NotifyGuardLoadingFinish", m_guard->guardedLauncher()), 30000);
    }

    void crashLoopGivesThePortalThenNoMoreRestarts()
    {
        startGuard();
        startLauncher({"-app", "WEBPORTAL"});
        const QString page = m_server.url("/news/loop").toString();
        QCOMPARE(ctl({"launch", "NEWS", page}).status, 0);
        // The page must be shown in full: no checkpoint write may be under way at the kill.
        QTRY_VERIFY_WITH_TIMEOUT(m_launcher->output().contains("Loaded: " + page), 20000);
        QCOMPARE(checkpoint(), "NEWS^" + page);

        for (int restore = 1; restore <= 2; ++restore) {
            killAndWaitForRestart(m_guard->guardedLauncher());
            if (QTest::currentTestFailed())
                return;
            QTRY_COMPARE_WITH_TIMEOUT(m_guard->launcherOutput().count("Loaded: " + page), restore, 20000);
            QCOMPARE(m_server.requestsFor("/news/loop").size(), 1 + restore);
            QCOMPARE(ctl({"running-app"}).out.trimmed(), QString("NEWS"));
        }

        pid_t fresh = 0;
        killAndWaitForRestart(m_guard->guardedLauncher(), &fresh);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(m_guard->logCount("crash loop (3 death(s) within 60 s): starting the launcher without restoring"), 1);
        QTRY_COMPARE_WITH_TIMEOUT(ctl({"running-app"}).out.trimmed(), QString("WEBPORTAL"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(hasEvent("NotifyGuardYVKLauncherStandby", fresh), 20000);
        QCOMPARE(m_guard->logCount(QString("asked launcher pid %1").arg(fresh)), 0);
        QCOMPARE(m_server.requestsFor("/news/loop").size(), 3);

        kill(fresh, SIGKILL);
        QTRY_COMPARE_WITH_TIMEOUT(m_guard->logCount("no longer restarting the launcher"), 1, 20000);
        QCOMPARE(m_guard->logCount("restarted the launcher"), 3);
        QCOMPARE(ctl({"running-app"}).status, 1);
    }

    void terminateIsNotFollowedByARestart()
    {
        startGuard();
        startLauncher({"-app", "NEWS"});
        QTRY_COMPARE_WITH_TIMEOUT(checkpoint(), "NEWS^" + m_server.url("/news/home").toString(), 20000);
        QCOMPARE(ctl({"--timeout", "60", "terminate"}).status, 0);
        QVERIFY(m_launcher->waitForExit(30000));
        QCOMPARE(m_launcher->exitCode(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_guard->logCount("left the application manager: a requested exit, not restarted"), 1,
                                  20000);
        QCOMPARE(m_guard->logCount("restarted the launcher"), 0);
        QCOMPARE(ctl({"running-app"}).status, 1);
    }

private:
    void startGuard()
    {
        m_guardProcess.reset(new QProcess());
        m_guardProcess->setProcessEnvironment(m_launcher->environment());
        m_guardProcess->setProcessChannelMode(QProcess::ForwardedChannels);
        m_guardProcess->start(builtProgram("launcher/YVKLauncherMemoryMonitor"), QStringList());
        QVERIFY(m_guardProcess->waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(m_guard->guardPid() == pid_t(m_guardProcess->processId()), 10000);
    }

    void startLauncher(const QStringList& args)
    {
        m_launcher->start(args);
        QVERIFY(m_launcher->waitForOutput("Create Manager Successfully"));
        QTRY_VERIFY_WITH_TIMEOUT(m_guard->guardedLauncher() > 0, 20000);
    }

    // Kills the launcher as the out-of-memory killer would; *restarted is the one the guard
    // started instead, once that one stands by.
    void killAndWaitForRestart(pid_t launcher, pid_t* restarted = nullptr)
    {
        const int restarts = m_guard->logCount("restarted the launcher");
        QVERIFY(launcher > 0);
        kill(launcher, SIGKILL);
        QTRY_COMPARE_WITH_TIMEOUT(m_guard->logCount("restarted the launcher"), restarts + 1, 20000);
        const pid_t started = m_guard->guardedLauncher();
        QTRY_COMPARE_WITH_TIMEOUT(m_guard->logCount(QString("launcher pid %1 stands by").arg(started)), 1, 30000);
        if (restarted)
            *restarted = started;
    }

    bool hasEvent(const QString& name, pid_t poster) const
    {
        return m_guard->events().contains(QString("%1 %2").arg(name).arg(poster));
    }

    CtlResult ctl(const QStringList& args) const
    {
        return runYvkctl(m_env->runtimeDir(), args);
    }

    QString checkpoint() const
    {
        return readCheckpoint(m_env->deviceRoot());
    }

    HttpTestServer m_server;
    QTcpServer m_silentPortal;
    QScopedPointer<TestEnvironment> m_env;
    QScopedPointer<GuardRecords> m_guard;
    QScopedPointer<LauncherProcess> m_launcher;
    QScopedPointer<QProcess> m_guardProcess;
};

QTEST_GUILESS_MAIN(tst_LauncherGuard)
#include "tst_launcher_guard.moc"
