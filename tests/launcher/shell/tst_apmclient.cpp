// The launcher's side of the application manager: callbacks, environment import, suspend.
#include "apm/apm.h"
#include "apm/apmstub.h"
#include "manager/orlixwebmanager.h"
#include "shell/apmclient.h"
#include "testenvironment.h"

#include <QtTest>

#include <algorithm>
#include <cstring>
#include <thread>

namespace {

// Plays the application manager's part against the launcher's client code: it sets the environment
// text the stub hands out, delivers event records through OnNotify, and checks the process
// environment, the locale and the events posted back. Some tests call the import directly, others
// trigger it with an event. The process environment is shared by all tests, so the variables
// concerned are unset before each one. Two tests need a second thread, one to act as the manager
// and one to hold a start-up that blocks.
QByteArray eventRecord(const char* name)
{
    QByteArray record(APM_EVENT_SIZE, '\0');
    // The final -1 keeps at least one zero byte after the name, so a name that is too long is cut
    // but still terminated.
    const size_t length = std::min<size_t>(strlen(name), APM_EVENT_SIZE - APM_EVENT_NAME_OFFSET - 1);
    // Overwrites as many bytes as it inserts, so the record stays APM_EVENT_SIZE long.
    record.replace(APM_EVENT_NAME_OFFSET, int(length), name, int(length));
    return record;
}

void notify(const char* name)
{
    QByteArray record = eventRecord(name);
    OnNotify(APM_NOTIFY_EVENT, record.data());
}

} // namespace

class tst_ApmClient : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_env.reset(new TestEnvironment()); }

    void init()
    {
        // Runs before each data row as well; a TZ left by a matching event would otherwise make
        // the rows that expect no import fail.
        for (const char* name : {"lang", "LC_ALL", "country", "TZ", "ConnectType"})
            qunsetenv(name);
    }

    void importsTheEnvironment()
    {
        APMStub_SetEnvironment("lang=fre country=FRA TZ=CET-1CEST ConnectType=wired");
        updateEnvFromAPM();
        QCOMPARE(qgetenv("lang"), QByteArray("fre"));
        // The manager's text has no LC_ALL: it is derived from lang, here "fre" to "fr-FR".
        QCOMPARE(qgetenv("LC_ALL"), QByteArray("fr-FR"));
        QCOMPARE(qgetenv("country"), QByteArray("FRA"));
        QCOMPARE(qgetenv("TZ"), QByteArray("CET-1CEST"));
        QCOMPARE(qgetenv("ConnectType"), QByteArray("wired"));
        QCOMPARE(QLocale().name(), QString("fr_FR"));
    }

    void languageCaptureIsLettersOnlyAndMissingEntriesAreSkipped()
    {
        APMStub_SetEnvironment("lang=eng1");
        updateEnvFromAPM();
        QCOMPARE(qgetenv("lang"), QByteArray("eng"));
        QCOMPARE(qgetenv("LC_ALL"), QByteArray("en-GB"));
        QVERIFY(!qEnvironmentVariableIsSet("TZ"));
    }

    void unknownLanguageMapsToEnglish()
    {
        APMStub_SetEnvironment("lang=xyz");
        updateEnvFromAPM();
        QCOMPARE(qgetenv("LC_ALL"), QByteArray("en-GB"));
    }

    void noEnvironmentChangesNothing()
    {
        APMStub_SetEnvironment(nullptr);
        updateEnvFromAPM();
        QVERIFY(!qEnvironmentVariableIsSet("lang"));
    }

    void eventNamesMatchAsPrefixes_data()
    {
        QTest::addColumn<QByteArray>("event");
        QTest::addColumn<bool>("imports");
        QTest::newRow("exact") << QByteArray("APMEnvChange") << true;
        QTest::newRow("longer name") << QByteArray("APMEnvChangeNow") << true;
        // The received name must begin with the whole known name, not the other way round:
        // "APMEnvChangeNow" qualifies, "APMEnv" is too short.
        QTest::newRow("only a beginning") << QByteArray("APMEnv") << false;
        QTest::newRow("other event") << QByteArray("SomethingElse") << false;
    }

    void eventNamesMatchAsPrefixes()
    {
        QFETCH(QByteArray, event);
        QFETCH(bool, imports);
        APMStub_SetEnvironment("TZ=UTC0");
        notify(event.constData());
        QCOMPARE(qEnvironmentVariableIsSet("TZ"), imports);
    }

    // The application manager's thread only asks: the main thread, which reads the environment
    // and the locale without a lock, applies the change from its event loop.
    void environmentChangeFromTheManagersThreadIsAppliedByTheMainThread()
    {
        APMStub_SetEnvironment("lang=deu TZ=UTC0");
        std::thread apm([] { notify("APMEnvChange"); });
        apm.join();
        // The event has been delivered once join() returns, but the main thread has not run its
        // event loop since, so nothing may have changed yet. QTRY_COMPARE then runs the loop.
        QVERIFY(!qEnvironmentVariableIsSet("TZ"));
        QTRY_COMPARE(qgetenv("TZ"), QByteArray("UTC0"));
        QCOMPARE(qgetenv("lang"), QByteArray("deu"));
        QCOMPARE(QLocale().language(), QLocale::German);
    }

    void unterminatedRecordIsReadSafely()
    {
        // No byte in the record is zero, so the reader has to stop at the record's size.
        QByteArray record(APM_EVENT_SIZE, 'A');
        QCOMPARE(OnNotify(APM_NOTIFY_EVENT, record.data()), 0);
        QCOMPARE(OnNotify(APM_NOTIFY_EVENT, nullptr), 0);
    }

    void suspendWaitsForResumeAndKeepsAnEarlyOne()
    {
        qputenv("YVK_SUSPEND_TO_RAM", "1");
        std::atomic<bool> resumed{false};
        // YVKSuspendToRam() blocks its caller until the resume, so it gets its own thread and this
        // one stays free to send the event.
        std::thread startup([&resumed] {
            YVKSuspendToRam();
            resumed = true;
        });
        QTRY_VERIFY(m_env->postedEvents().contains("CVN NotifyYVKReadyToSuspend"));
        // Gives the other thread time to return too early; without the pause the next check could
        // pass merely because that thread had not got further.
        QTest::qWait(200);
        QVERIFY(!resumed);
        notify("ResumeYVKFromSTR");
        startup.join();
        QVERIFY(resumed);

        // A later start-up after the resume already arrived does not block.
        YVKSuspendToRam();
        qunsetenv("YVK_SUSPEND_TO_RAM");
    }

    void restoreWithoutCheckpointTellsTheMonitor()
    {
        WindowOptions base;
        orlixWebManager::getInstance(&base);
        notify("GuardAskForRestore");
        QVERIFY(m_env->postedEvents().contains("YVKLauncherMemoryMonitor NotifyGuardLoadingFinish"));
    }

private:
    QScopedPointer<TestEnvironment> m_env;
};

QTEST_MAIN(tst_ApmClient)
#include "tst_apmclient.moc"
