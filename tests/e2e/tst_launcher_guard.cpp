// The real launcher with its real guard: a killed launcher comes back with the viewer's
// application and page, a crash loop ends on the portal and then in no restart at all, and a
// requested exit stays an exit. A page that never gives the main thread back costs the viewer
// at most the set time, once, and lands on the portal; a runaway script is cut and closes its
// own application only. The guard follows no one but its own launcher.
#include "e2ehelpers.h"
#include "guardrecords.h"
#include "httptestserver.h"
#include "launcherprocess.h"
#include "testenvironment.h"

#include "apm/apmpostedeventprotocol.h"
#include "ipc/ipcchannel.h"
#include "ipc/ipcreply.h"
#include "ipc/ipcrequest.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <unistd.h>

namespace {
constexpr int kHangSeconds = 3;
const char* const kEndlessLoop = "<html><body><script>while (true) {}</script></body></html>";
// Busy for longer than the test's limit, and then done: whether or not the engine cuts it.
const char* const kBusyPage =
    "<html><body><script>var end = Date.now() + 3000; while (Date.now() < end) {}</script></body></html>";
const char* const kBusyTimer = "<html><body><script>setTimeout(function () { var end = Date.now() + 3000;"
                               " while (Date.now() < end) {} }, 100);</script></body></html>";
} // namespace

class tst_LauncherGuard : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        // Every restore must reach the server: nothing may come from a cache.
        for (const char* path : {"/news/second", "/news/loop"})
            m_server.respond(path, "Cache-Control: no-store\r\n", "<html><body>news</body></html>");
        m_server.respond("/hang/endless", "Cache-Control: no-store\r\n", kEndlessLoop);
        m_server.respond("/hang/busy", "Cache-Control: no-store\r\n", kBusyPage);
        m_server.respond("/hang/busytimer", "Cache-Control: no-store\r\n", kBusyTimer);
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
        for (const char* setting : {"YVK_GUARD_DEATH_LIMIT", "YVK_GUARD_DEATH_WINDOW_SECONDS", "YVK_GUARD_HANG_SECONDS",
                                    "YVK_GUARD_RESTORE_PROBATION_SECONDS", "YVK_GUARD_LOW_MEMORY_MB",
                                    "YVK_SCRIPT_TIME_LIMIT_MS"})
            environment.remove(setting);
        // A machine short of memory would make every kill of these tests a memory kill.
        environment.insert("YVK_GUARD_LOW_MEMORY_MB", "0");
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

    void launcherStartsItsGuardBesideAProcessNamedLikeIt()
    {
        // Any process of any user may carry the guard's name; only a guard that serves this
        // launcher's runtime directory is this launcher's guard.
        QTemporaryDir decoyDir;
        QVERIFY(decoyDir.isValid());
        const QString decoy = decoyDir.filePath("YVKLauncherMemoryMonitor");
        QVERIFY(QFile::copy("/bin/sleep", decoy));
        QProcess decoyProcess;
        decoyProcess.start(decoy, {"300"});
        QVERIFY(decoyProcess.waitForStarted());

        m_launcher->start({});
        QTRY_VERIFY_WITH_TIMEOUT(m_launcher->output().contains("Create Manager Successfully"), 20000);
        QVERIFY2(m_launcher->output().contains("APM_RequestToRunSilent(YVKLauncherMemoryMonitor) succeed"),
                 qPrintable(m_launcher->output()));
        QVERIFY(!m_launcher->output().contains("already exist"));
        QTRY_VERIFY_WITH_TIMEOUT(m_guard->guardPid() > 0, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(m_guard->guardedLauncher() > 0, 20000);

        // The launcher the guard brings back finds it serving and starts no second one.
        killAndWaitForRestart(m_guard->guardedLauncher());
        decoyProcess.kill();
        decoyProcess.waitForFinished();
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(m_guard->launcherOutput().contains("YVKLauncherMemoryMonitor already exist"), 20000);
        QCOMPARE(m_env->apmCalls().filter("APM_RequestToRunSilent").size(), 1);
        // Nothing to restore: the launcher says so to the guard.
        QTRY_VERIFY_WITH_TIMEOUT(hasEvent("NotifyGuardLoadingFinish", m_guard->guardedLauncher()), 30000);
    }

    void crashLoopGivesThePortalThenNoMoreRestarts()
    {
        // The crash-loop limit alone: here every death restores what the probation would not.
        m_launcher->environment().insert("YVK_GUARD_RESTORE_PROBATION_SECONDS", "0");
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

    // The engine's cut is off here, so only the guard can end the hang: once within the set
    // time, a second time after the one restore, and then the portal.
    void endlessLoopIsEndedByTheGuardAndNotRestoredTwice()
    {
        m_launcher->environment().insert("YVK_SCRIPT_TIME_LIMIT_MS", "0");
        m_launcher->environment().insert("YVK_GUARD_HANG_SECONDS", QString::number(kHangSeconds));
        startGuard();
        startLauncher({"-app", "WEBPORTAL"});
        const pid_t first = m_guard->guardedLauncher();
        const QString page = m_server.url("/hang/endless").toString();
        QCOMPARE(ctl({"launch", "NEWS", page}).status, 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_server.requestsFor("/hang/endless").size(), 1, 20000);
        QElapsedTimer sinceLoop;
        sinceLoop.start();
        QTRY_COMPARE_WITH_TIMEOUT(m_guard->logCount(QString("launcher pid %1 has not answered").arg(first)), 1,
                                  (kHangSeconds + 10) * 1000);
        // The set time and the guard's tick, with room for a loaded machine.
        QVERIFY2(sinceLoop.elapsed() < (kHangSeconds + 3) * 1000, qPrintable(QString::number(sinceLoop.elapsed())));

        QTRY_COMPARE_WITH_TIMEOUT(m_server.requestsFor("/hang/endless").size(), 2, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(m_guard->logCount("application NEWS was restored and was current again"), 1, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(ctl({"running-app"}).out.trimmed(), QString("WEBPORTAL"), 30000);
        QCOMPARE(m_guard->logCount("asked launcher pid"), 1);
        QCOMPARE(m_guard->logCount("restarted the launcher"), 2);
        QVERIFY(!checkpoint().startsWith("NEWS"));

        const QStringList deaths = ctl({"deaths"}).out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(deaths, m_guard->deaths());
        QCOMPARE(deaths.size(), 2);
        for (const QString& death : deaths) {
            const QStringList fields = death.split('\t');
            QCOMPARE(fields.size(), 5);
            QVERIFY2(QDateTime::fromString(fields[0], Qt::ISODate).isValid(), qPrintable(death));
            QCOMPARE(fields.mid(1, 3), (QStringList{"hang", "NEWS", page}));
            QVERIFY(fields[4].toInt() >= kHangSeconds);
        }
        // The portal answers the guard: nothing ends it.
        QTest::qWait((kHangSeconds + 1) * 1000);
        QCOMPARE(m_guard->logCount("has not answered"), 2);
    }

    void runawayScriptClosesOnlyItsApplication_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("the page's own script") << "/hang/busy";
        QTest::newRow("a timer") << "/hang/busytimer";
    }

    // The engine may cut the run at the limit or miss it; either way the run holds the main
    // thread past the limit, and its application alone goes.
    void runawayScriptClosesOnlyItsApplication()
    {
        QFETCH(QString, path);
        m_launcher->environment().insert("YVK_SCRIPT_TIME_LIMIT_MS", "1500");
        m_launcher->environment().insert("YVK_GUARD_HANG_SECONDS", "30");
        startGuard();
        startLauncher({"-app", "WEBPORTAL"});
        const pid_t launcher = m_guard->guardedLauncher();
        QCOMPARE(ctl({"launch", "NEWS", m_server.url(path).toString()}).status, 0);
        QTRY_VERIFY2_WITH_TIMEOUT(m_launcher->output().contains("[YVK]Script of application NEWS held the main thread")
                                      || m_launcher->output().contains("closing the current application NEWS"),
                                  qPrintable(m_launcher->output()), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(ctl({"running-app"}).out.trimmed() != "NEWS", 20000);
        QVERIFY(!checkpoint().startsWith("NEWS"));

        // The same launcher goes on serving.
        QCOMPARE(ctl({"launch", "NEWS", m_server.url("/news/second").toString()}).status, 0);
        QTRY_COMPARE_WITH_TIMEOUT(ctl({"running-app"}).out.trimmed(), QString("NEWS"), 20000);
        QCOMPARE(m_guard->guardedLauncher(), launcher);
        QVERIFY(!processHasEnded(launcher));
        QCOMPARE(m_guard->logCount("has not answered"), 0);
        QVERIFY(m_guard->deaths().isEmpty());
        QVERIFY2(!m_launcher->output().contains("closing it\n[YVK]"), "one runaway, one close");
    }

    // A process that is not the launcher posts the standby for itself: before any launcher
    // stands by, and while one is guarded. The guard adopts neither, and when the real launcher
    // dies it starts the launcher again, not the poster's program.
    void forgedStandbyChangesNothing()
    {
        startGuard();
        QCOMPARE(postStandbyFromThisProcess(), IpcStatus::Done);
        const QString self = QString::number(getpid());
        QTRY_COMPARE_WITH_TIMEOUT(m_guard->logCount("refused the standby of process " + self + ": it runs "), 1, 10000);
        QCOMPARE(m_guard->guardedLauncher(), pid_t(0));

        startLauncher({"-app", "NEWS"});
        const pid_t real = m_guard->guardedLauncher();
        QCOMPARE(postStandbyFromThisProcess(), IpcStatus::Done);
        QTRY_COMPARE_WITH_TIMEOUT(m_guard->logCount(QString("refused the standby of process %1: the launcher it guards, "
                                                            "pid %2, still runs").arg(self).arg(real)),
                                  1, 10000);
        QCOMPARE(m_guard->guardedLauncher(), real);

        pid_t restarted = 0;
        killAndWaitForRestart(real, &restarted);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(QFileInfo(QString("/proc/%1/exe").arg(restarted)).symLinkTarget(),
                 QFileInfo(builtProgram("launcher/YVKLauncher")).canonicalFilePath());
    }

    void terminateIsNotFollowedByARestart()
    {
        startGuard();
        startLauncher({"-app", "NEWS"});
        QTRY_COMPARE_WITH_TIMEOUT(checkpoint(), "NEWS^" + m_server.url("/news/home").toString(), 20000);
        QCOMPARE(ctl({"--timeout", "60", "terminate"}).status, 0);
        QVERIFY2(m_launcher->waitForExit(30000), qPrintable(m_launcher->output()));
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

    IpcStatus postStandbyFromThisProcess() const
    {
        const QString path = m_env->runtimeDir() + "/"
            + QString::fromStdString(ApmPostedEventProtocol::socketNameOf("YVKLauncherMemoryMonitor"));
        int error = 0;
        IpcChannel channel = IpcChannel::connectTo(path.toStdString(), 5000, &error);
        if (!channel.isOpen())
            return IpcStatus::Refused;
        channel.setFrameTimeout(5000);
        const IpcRequest standby(ApmPostedEventProtocol::Posted, {static_cast<uint32_t>(getpid())},
                                 "NotifyGuardYVKLauncherStandby");
        std::string payload;
        IpcReply reply;
        if (!channel.sendFrame(standby.encode())
            || channel.receiveFrame(&payload, kIpcMaxPayload) != IpcReceiveResult::Received
            || !IpcReply::decode(payload, &reply))
            return IpcStatus::Refused;
        return reply.status;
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
