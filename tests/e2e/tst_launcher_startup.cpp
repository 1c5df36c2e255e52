// Start-up of the real program: command line, application-manager join, settings, traces,
// companion and the events the middleware sees.
#include "e2ehelpers.h"
#include "launcherprocess.h"
#include "testenvironment.h"

#include <QtTest>

// Each test drives one real launcher process, sometimes a second one, and judges it from outside
// by its output, exit code, posted events and files. Runs expected to stop by themselves go
// through runToEnd, which also makes the exit code available. Runs that keep serving go through
// start and then wait for the line "Create Manager Successfully", the common sign that start-up
// got through. Settings and environment variables are changed between init and the start, since a
// running process no longer sees them.
class tst_LauncherStartup : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this before every test function and every data row, so no row of
    // commandLineErrors inherits a process or files from the one before.
    void init()
    {
        m_env.reset(new TestEnvironment("[SETTINGS]\n"));
        m_launcher.reset(new LauncherProcess());
        useTestEnvironment(*m_launcher, *m_env);
        // A value inherited from the shell that runs the tests would make the join fail in every
        // test; failedJoinAbortsBeforeAnythingElse sets the variable itself.
        m_launcher->environment().remove("YVK_APM_JOIN_FAIL");
    }

    void helpPrintsTheUsage()
    {
        QVERIFY(m_launcher->runToEnd({"-help"}));
        QCOMPARE(m_launcher->exitCode(), 0);
        QVERIFY2(m_launcher->output().contains("Usage: YVKLauncher [-graphicsbased]"), qPrintable(m_launcher->output()));
        QVERIFY(!m_launcher->output().contains("Create Manager Successfully"));
    }

    // Each row pairs the arguments with the message they must produce. An option at the end of the
    // line has no value to take, which gives a different message from a value that is present but
    // wrong: compare "needs a value of" with "value has to be one of", and "needs a list file"
    // with "does not exist".
    void commandLineErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("graphics-view option alone")
            << QStringList{"-show-fps"} << "ERROR: -show-fps only works in combination with the -graphicsbased option";
        QTest::newRow("viewport mode without value")
            << QStringList{"-graphicsbased", "-viewport-update-mode"}
            << "ERROR: -viewport-update-mode needs a value of one of [Full|Minimal|Smart|No|BoundingRect]";
        QTest::newRow("viewport mode is case-sensitive")
            << QStringList{"-graphicsbased", "-viewport-update-mode", "smart"}
            << "ERROR: -viewport-update-mode value has to be one of [Full|Minimal|Smart|No|BoundingRect]";
        QTest::newRow("robot without list") << QStringList{"-r"} << "ERROR: -r needs a list file to start in robotized mode";
        QTest::newRow("robot list missing")
            << QStringList{"-r", "/no/such/list"} << "ERROR: The list file supplied to -r does not exist.";
    }

    void commandLineErrors()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QVERIFY(m_launcher->runToEnd(args));
        QCOMPARE(m_launcher->exitCode(), 1);
        // A substring is enough, as other output may surround the message.
        QVERIFY2(m_launcher->output().contains(message), qPrintable(m_launcher->output()));
    }

    // The exit code 255 is how a parent process sees a status of -1, of which Unix keeps the low
    // eight bits. The empty event list shows that nothing is announced to the middleware before
    // the join has succeeded.
    void failedJoinAbortsBeforeAnythingElse()
    {
        m_launcher->environment().insert("YVK_APM_JOIN_FAIL", "1");
        QVERIFY(m_launcher->runToEnd({}));
        QCOMPARE(m_launcher->exitCode(), 255);
        QVERIFY(m_launcher->output().contains("APM client test program aborted."));
        QVERIFY(!m_launcher->output().contains("Create Manager Successfully"));
        QVERIFY(m_env->postedEvents().isEmpty());
    }

    void aSecondLauncherOnTheSameServiceSaysSoAndEnds()
    {
        m_env.reset(new TestEnvironment("[SETTINGS]\n\n[NEWS]\nURL=about:blank#second\n"));
        // The launcher was set up in init for the environment just replaced, so it has to be
        // pointed at the new one before it starts.
        useTestEnvironment(*m_launcher, *m_env);
        m_launcher->start({});
        QVERIFY(m_launcher->waitForOutput("Create Manager Successfully"));
        LauncherProcess second;
        useTestEnvironment(second, *m_env);
        // init cleaned only the first launcher's environment. A failing join here would end this
        // process with 255 before it could find the service taken.
        second.environment().remove("YVK_APM_JOIN_FAIL");
        QVERIFY2(second.runToEnd({"-app", "NEWS"}), qPrintable(second.output()));
        QCOMPARE(second.exitCode(), 1);
        QVERIFY2(second.output().contains("another YVKLauncher serves it already"), qPrintable(second.output()));
        QVERIFY(!second.output().contains("Create Manager Successfully"));
        // Had NEWS been opened, the checkpoint would read "NEWS^about:blank#second".
        QVERIFY(readCheckpoint(m_env->deviceRoot()).isEmpty()); // it opened no application
        QCOMPARE(m_env->postedEvents().count("YVKLauncherMemoryMonitor NotifyGuardYVKLauncherStandby"), 1);
        // Status 3 is the answer of a serving launcher with no application open; with nobody
        // serving, yvkctl ends with 1.
        QCOMPARE(runYvkctl(m_env->runtimeDir(), {"running-app"}).status, 3); // the first one still serves
    }

    void runsAndAnnouncesItself()
    {
        m_launcher->start({});
        QVERIFY2(m_launcher->waitForOutput("Create Manager Successfully"), qPrintable(m_launcher->output()));
        QVERIFY(m_launcher->output().contains("### APPLY_CHANGE_RESOLUTION is off"));
        QTRY_VERIFY(m_env->postedEvents().contains("YVKLauncherMemoryMonitor NotifyGuardYVKLauncherStandby"));
        // Asked only once the standby event has arrived: straight after the output line, a missing
        // event might merely be late.
        QVERIFY(!m_env->postedEvents().contains("CVN NotifyWebAppMgrIsReady"));
        // No companion is installed here, so asking for it fails; a guard that serves another
        // runtime directory, of this user or another, is not this launcher's.
        QVERIFY(!m_launcher->output().contains("YVKLauncherMemoryMonitor already exist"));
        QVERIFY(m_launcher->output().contains("APM_RequestToRunSilent(YVKLauncherMemoryMonitor) failed"));
        QVERIFY(!m_launcher->output().contains("### >orlixWebManager"));
    }

    // The counterpart of the check in runsAndAnnouncesItself that this event stays away when the
    // variable is not set.
    void readyOnlyWhenResolutionChangesApply()
    {
        m_launcher->environment().insert("APPLY_CHANGE_RESOLUTION", "1");
        m_launcher->start({});
        QVERIFY(m_launcher->waitForOutput("Create Manager Successfully"));
        QTRY_VERIFY(m_env->postedEvents().contains("CVN NotifyWebAppMgrIsReady"));
    }

    void tracesFollowTheSwitch()
    {
        m_launcher->environment().insert("ENABLE_DBG_OUT", "1");
        m_launcher->start({});
        QVERIFY(m_launcher->waitForOutput("Create Manager Successfully"));
        QVERIFY(m_launcher->output().contains("ENABLE_DBG_OUT is set, verbose debug info will be turned on"));
        QVERIFY(m_launcher->output().contains("### >orlixWebManager::orlixWebManager["));
    }

    void fallsBackToTheEmbeddedSettings()
    {
        // The variable names a file that does not exist. The ":/" in the expected path is Qt's
        // prefix for resources built into the program.
        m_launcher->environment().insert("YVK_SETTING", m_env->deviceRoot() + "/missing.ini");
        m_launcher->start({});
        QVERIFY(m_launcher->waitForOutput("Create Manager Successfully"));
        QVERIFY(m_launcher->output().contains("[YVK]Load ini file from \":/YVKLauncher.ini\""));
    }

    void readsTheDeviceSettingsFile()
    {
        // Without the variable the launcher has to find the file at its place under the device
        // root by itself.
        m_launcher->environment().remove("YVK_SETTING");
        const QString path = m_env->writeDeviceFile("/applications/YVK/YVKLauncher.ini", "[SETTINGS]\n");
        m_launcher->start({});
        QVERIFY(m_launcher->waitForOutput("Create Manager Successfully"));
        QVERIFY(m_launcher->output().contains("[YVK]Load ini file from \"" + path + "\""));
    }

    void garbageSettingsAndEnvironmentDoNotStopIt()
    {
        QFile garbage(m_env->settingsPath());
        QVERIFY(garbage.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // An unclosed section with a control byte and a byte invalid in UTF-8, lines without a
        // key, an empty section name and a key without a value. The length given to write leaves
        // out the literal's closing zero, so 27 of the array's 28 bytes reach the file.
        static const char kGarbage[] = "[SETT\x01\xff\n=\n==x\n[]\nUSE_NPAPI\n";
        garbage.write(kGarbage, sizeof kGarbage - 1);
        garbage.close();
        // A reference, so that the inserts reach the launcher's own environment; a copy would
        // leave the launcher unaffected.
        QProcessEnvironment& environment = m_launcher->environment();
        for (const char* name : {"PanelWidth", "OB_LOW_MEM_IN_MB", "DFB_LAYER", "ENABLE_DBG_OUT", "YVK_SUSPEND_TO_RAM"})
            environment.insert(name, "not-a-number");
        m_launcher->start({});
        QVERIFY2(m_launcher->waitForOutput("Create Manager Successfully"), qPrintable(m_launcher->output()));
        QVERIFY(m_launcher->output().contains("Unable to read env-variable PanelWidth/PanelHeight"));
    }

    // A process merely named like the companion, of this user or any other, is not this
    // launcher's guard: only a guard that serves this launcher's runtime directory is.
    void companionIsFoundByItsSocketNotByItsName()
    {
        QTemporaryDir bin;
        const QString namesake = bin.path() + "/YVKLauncherMemoryMonitor";
        // A copy of sleep under the companion's name gives a live process with the right name and
        // no socket.
        QVERIFY(QFile::copy("/bin/sleep", namesake));
        // With this directory first in PATH the launcher's request finds a program to start and
        // reports "succeed", where runsAndAnnouncesItself, with no companion installed, expects
        // "failed".
        m_launcher->environment().insert("PATH", bin.path() + ":" + qEnvironmentVariable("PATH"));
        QProcess running;
        running.start(namesake, {"60"});
        QVERIFY(running.waitForStarted());
        m_launcher->start({});
        QVERIFY(m_launcher->waitForOutput("Create Manager Successfully"));
        QVERIFY2(m_launcher->output().contains("APM_RequestToRunSilent(YVKLauncherMemoryMonitor) succeed"),
                 qPrintable(m_launcher->output()));
        QVERIFY(!m_launcher->output().contains("already exist"));
        running.kill();
        running.waitForFinished();
        // The second half starts another launcher on the same runtime directory, which would end
        // at once while this one still serves it.
        m_launcher->stop();

        QProcess guard;
        // The launcher's environment makes the real guard serve the same runtime directory, which
        // is what the next launcher must recognise.
        guard.setProcessEnvironment(m_launcher->environment());
        guard.start(builtProgram("launcher/YVKLauncherMemoryMonitor"), QStringList());
        QVERIFY(guard.waitForStarted());
        // A started process is not yet a serving one: a launcher started before the socket exists
        // could not find the guard by it.
        QTRY_VERIFY(QFile::exists(m_env->runtimeDir() + "/apm-YVKLauncherMemoryMonitor.sock"));
        LauncherProcess second;
        useTestEnvironment(second, *m_env);
        second.start({});
        QVERIFY(second.waitForOutput("Create Manager Successfully"));
        QVERIFY2(second.output().contains("YVKLauncherMemoryMonitor already exist"), qPrintable(second.output()));
        second.stop();
        guard.terminate();
        QVERIFY(guard.waitForFinished(10000));
    }

    // The engine's databases open when something uses them, not with the first application:
    // no icon database for a TV window, no application cache for a page that keeps none.
    void freshProfileGetsNoEngineDatabasesAtStartUp()
    {
        // The page has an input field and its section turns the on-screen keyboard on, so the run
        // includes what the keyboard needs but nothing that asks for an icon or an application
        // cache.
        const QString page = QUrl::fromLocalFile(m_env->writeDeviceFile("/applications/form.html",
                                                                        "<!DOCTYPE html><body><input></body>"))
                                 .toString();
        QFile settings(m_env->settingsPath());
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write(QString("[SETTINGS]\n\n[FORM]\nURL=%1\nENABLE_OSK=1\n").arg(page).toUtf8());
        settings.close();
        QTemporaryDir profile;
        // A new, empty data directory, so that whatever lies in it afterwards was made by this
        // run.
        m_launcher->environment().insert("XDG_DATA_HOME", profile.path());
        m_launcher->start({"-app", "FORM"});
        QVERIFY2(m_launcher->waitForOutput("Loaded: " + page), qPrintable(m_launcher->output()));
        // Absence cannot be polled for, so a fixed wait gives a late opening time to show.
        QTest::qWait(1500); // where the keyboard page used to follow the first load
        const QString storage = profile.path() + "/ORLIX/YVK";
        QVERIFY(QFileInfo(storage).isDir()); // the folders are there for pages that store
        QVERIFY(!QFile::exists(storage + "/WebpageIcons.db"));
        QVERIFY(!QFile::exists(storage + "/ApplicationCache.db"));
    }

    void cleanup()
    {
        // The process goes before the directories it works in. QtTest runs this after a failed
        // test too, so no launcher is left behind.
        m_launcher.reset();
        m_env.reset();
    }

private:
    QScopedPointer<TestEnvironment> m_env;
    QScopedPointer<LauncherProcess> m_launcher;
};

// No GUI application is needed here, as the windows belong to the launcher process; the core
// application's event loop serves the timed waits.
QTEST_GUILESS_MAIN(tst_LauncherStartup)
#include "tst_launcher_startup.moc"
