// Setting the clock on a resource grant when FORCE_RDATE asks for it: stand-in ping and ntpdate
// programs on PATH record what the launcher ran.
#include "apm/apm.h"
#include "apm/apmstub.h"
#include "shell/apmclient.h"
#include "shell/timesync.h"
#include "testenvironment.h"

#include <QtTest>

namespace {

// Each program appends its name and arguments to $TIMESYNC_LOG; ntpdate succeeds only for a
// server whose name starts with "good".
const char kFakePing[] = "#!/bin/sh\necho \"ping $*\" >> \"$TIMESYNC_LOG\"\nexit 0\n";
const char kFakeNtpdate[] = "#!/bin/sh\necho \"ntpdate $*\" >> \"$TIMESYNC_LOG\"\n"
                            "case \"$1\" in good*) exit 0 ;; *) exit 1 ;; esac\n";

QList<QByteArray> names(const QStringList& list)
{
    QList<QByteArray> result;
    for (const QString& name : list)
        result << name.toLatin1();
    return result;
}

} // namespace

class tst_TimeSync : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_env.reset(new TestEnvironment());
        QVERIFY(m_bin.isValid());
        writeProgram("ping", kFakePing);
        writeProgram("ntpdate", kFakeNtpdate);
        qputenv("PATH", m_bin.path().toLocal8Bit() + ":" + qgetenv("PATH"));
        qputenv("TIMESYNC_LOG", logPath().toLocal8Bit());
    }

    void init()
    {
        QFile::remove(logPath());
        qputenv("FORCE_RDATE", "1");
    }

    void cleanupTestCase() { qunsetenv("FORCE_RDATE"); }

    void theBuildSendsNothingAnywhereByDefault()
    {
        QVERIFY(timeSyncTargets().pingAddress.isEmpty());
        QVERIFY(timeSyncTargets().servers.isEmpty());
        QCOMPARE(OnGetResource(APM_RESOURCE_ALL), 0);
        QCOMPARE(loggedCommands(), QStringList());
    }

    void serversAreTriedInOrderUntilTheFirstSuccess_data()
    {
        QTest::addColumn<QStringList>("servers");
        QTest::addColumn<QStringList>("expected"); // after the ping
        QTest::addColumn<bool>("synced");
        QTest::newRow("first succeeds") << QStringList{"good-a", "good-b"} << QStringList{"ntpdate good-a"} << true;
        QTest::newRow("third of five succeeds")
            << QStringList{"bad-a", "bad-b", "good-c", "good-d", "bad-e"}
            << QStringList{"ntpdate bad-a", "ntpdate bad-b", "ntpdate good-c"} << true;
        QTest::newRow("all fail") << QStringList{"bad-a", "bad-b", "bad-c"}
                                  << QStringList{"ntpdate bad-a", "ntpdate bad-b", "ntpdate bad-c"} << false;
        QTest::newRow("no servers") << QStringList() << QStringList() << false;
    }

    void serversAreTriedInOrderUntilTheFirstSuccess()
    {
        QFETCH(QStringList, servers);
        QFETCH(QStringList, expected);
        QFETCH(bool, synced);
        setTimeSyncTargets({"127.0.0.1", names(servers)});
        QCOMPARE(syncSystemTimeWithNtp(), synced);
        QCOMPARE(loggedCommands(), QStringList({"ping -c 1 127.0.0.1"}) + expected);
    }

    void onlyAResourceGrantWithTheSwitchOnSetsTheClock_data()
    {
        QTest::addColumn<QByteArray>("forceRdate");
        QTest::addColumn<bool>("runs");
        QTest::newRow("1") << QByteArray("1") << true;
        QTest::newRow("non-zero number") << QByteArray(" 7 ") << true;
        QTest::newRow("0") << QByteArray("0") << false;
        QTest::newRow("not a number") << QByteArray("yes") << false;
        QTest::newRow("unset") << QByteArray() << false;
    }

    void onlyAResourceGrantWithTheSwitchOnSetsTheClock()
    {
        QFETCH(QByteArray, forceRdate);
        QFETCH(bool, runs);
        if (forceRdate.isNull())
            qunsetenv("FORCE_RDATE");
        else
            qputenv("FORCE_RDATE", forceRdate);
        setTimeSyncTargets({QByteArray(), {"bad-a", "good-b"}});
        QCOMPARE(OnLoseResource(APM_RESOURCE_ALL), 0);
        QCOMPARE(loggedCommands(), QStringList());
        QCOMPARE(OnGetResource(APM_RESOURCE_ALL), 0); // returns once the commands ended
        QCOMPARE(loggedCommands(), runs ? QStringList({"ntpdate bad-a", "ntpdate good-b"}) : QStringList());
    }

    // The grant arrives on the application manager's own thread, as on the set.
    void aGrantFromTheApplicationManagerSetsTheClock()
    {
        setTimeSyncTargets({"127.0.0.1", {"bad-a", "good-b", "good-c"}});
        QCOMPARE(APM_Join(&appCtrlHandler), 0);
        APMStub_DeliverResource(1);
        QTRY_COMPARE(loggedCommands(),
                     QStringList({"ping -c 1 127.0.0.1", "ntpdate bad-a", "ntpdate good-b"}));
        APM_Leave();
    }

private:
    QString logPath() const { return m_bin.filePath("commands.log"); }

    QStringList loggedCommands() const
    {
        QFile log(logPath());
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLocal8Bit(log.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    void writeProgram(const QString& name, const char* script)
    {
        QFile file(m_bin.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(script);
        file.close();
        QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }

    QScopedPointer<TestEnvironment> m_env;
    QTemporaryDir m_bin;
};

QTEST_MAIN(tst_TimeSync)
#include "tst_timesync.moc"
