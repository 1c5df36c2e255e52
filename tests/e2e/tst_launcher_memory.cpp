// One application must never take the set down through memory: a page that allocates without
// end, one that asks for a huge window, one that opens windows in a loop, and names the
// settings do not know. The launcher and its portal stay.
#include "e2ehelpers.h"
#include "launcherprocess.h"
#include "testenvironment.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <unistd.h>

namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.flush();
}

// A memory control group of the older controller below this test's own, with a limit; invalid
// where the machine has no such controller or does not let this user make groups.
class LimitedGroup {
public:
    explicit LimitedGroup(qint64 limitBytes)
    {
        for (const QByteArray& line : readFile("/proc/self/cgroup").split('\n')) {
            const QList<QByteArray> fields = line.split(':');
            if (fields.size() == 3 && fields[1].split(',').contains("memory"))
                m_directory = "/sys/fs/cgroup/memory" + QString::fromUtf8(fields[2]);
        }
        if (m_directory.isEmpty())
            return;
        m_directory += QString("/yvk-e2e-%1").arg(getpid());
        if (!QDir().mkpath(m_directory)
            || !writeFile(m_directory + "/memory.limit_in_bytes", QByteArray::number(limitBytes))) {
            QDir().rmdir(m_directory);
            m_directory.clear();
        }
    }
    ~LimitedGroup()
    {
        if (!m_directory.isEmpty())
            QDir().rmdir(m_directory); // empty once the launcher is gone
    }

    bool isValid() const { return !m_directory.isEmpty(); }
    bool add(qint64 pid) const { return writeFile(m_directory + "/cgroup.procs", QByteArray::number(pid)); }

private:
    QString m_directory;
};

const char kPortalPage[] = "<html><body>portal</body></html>";

// 10 MiB more every 50 ms, every page of it touched, kept for good.
const char kBombPage[] = R"(<html><body>bomb<script>
var hoard = [];
setInterval(function () {
    var chunk = new Float64Array(1310720);
    for (var i = 0; i < chunk.length; i += 512) chunk[i] = i;
    hoard.push(chunk);
}, 50);
</script></body></html>)";

const char kGreedyPage[] = R"(<html><body>greedy<script>
orlixExt.setGeometry(0, 0, 30000, 30000);
orlixExt.setGeometry(0, 0, -5, 100);
var opened = 0;
for (var i = 0; i < 200; ++i)
    if (window.open('about:blank#' + i) != null) ++opened; // refused: undefined
orlixExt.print('opened ' + opened + ' windows');
</script></body></html>)";

} // namespace

class tst_LauncherMemory : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_env.reset(new TestEnvironment("[SETTINGS]\n"));
        const QString root = m_env->deviceRoot();
        m_env->writeDeviceFile("/applications/portal.html", kPortalPage);
        m_env->writeDeviceFile("/applications/bomb.html", kBombPage);
        m_env->writeDeviceFile("/applications/greedy.html", kGreedyPage);
        QVERIFY(writeFile(m_env->settingsPath(), QString(R"([SETTINGS]
MAX_SCRIPT_WINDOWS=5

[WEBPORTAL]
URL=file://%1/applications/portal.html

[BOMB]
URL=file://%1/applications/bomb.html

[LIGHT]
URL=about:blank#light

[GREEDY]
URL=file://%1/applications/greedy.html
ENABLE_HBBTV=1
JAVASCRIPT_OPEN_WINDOW=1
)").arg(root).toUtf8()));
        m_launcher.reset(new LauncherProcess());
        useTestEnvironment(*m_launcher, *m_env);
    }

    void cleanup()
    {
        m_launcher.reset();
        m_env.reset();
    }

    void aMemoryBombIsClosedAndThePortalStays()
    {
        // The set's memory is what the group allows; low at 300 MB left, deadly at 150 MB.
        LimitedGroup group(900LL << 20);
        if (!group.isValid())
            QSKIP("no memory control group can be made here");
        m_launcher->environment().insert("OB_LOW_MEM_IN_MB", "300");
        m_launcher->environment().insert("OB_DEADLY_LOW_MEM_IN_MB", "150");
        m_launcher->environment().insert("OB_MEM_POLLING_IN_MS", "100");
        m_launcher->start({"-app", "WEBPORTAL"});
        QVERIFY(group.add(m_launcher->processId()));
        QVERIFY(m_launcher->waitForOutput("Create Manager Successfully"));
        QTest::qWait(11000); // the monitor starts 10 s after the manager

        QCOMPARE(ctl({"launch", "BOMB"}).status, 0);
        QVERIFY(m_launcher->waitForOutput("closed application BOMB", 60000));
        QTest::qWait(3000);
        QVERIFY(m_launcher->isRunning());
        QVERIFY(m_launcher->output().contains("Memory low"));
        QVERIFY(ctl({"running-app"}).out.trimmed() != "BOMB");
        QVERIFY(!readCheckpoint(m_env->deviceRoot()).startsWith("BOMB")); // not to be restored
        // The launcher still serves: an application starts again.
        QCOMPARE(ctl({"launch", "LIGHT"}).status, 0);
        QTRY_COMPARE_WITH_TIMEOUT(ctl({"running-app"}).out.trimmed(), QString("LIGHT"), 20000);
        QVERIFY(m_launcher->isRunning());
    }

    void aHugeWindowAndAWindowLoopAreRefused()
    {
        m_launcher->start({"-app", "WEBPORTAL"});
        QVERIFY(m_launcher->waitForOutput("Create Manager Successfully"));
        QCOMPARE(ctl({"launch", "GREEDY"}).status, 0);
        QVERIFY(m_launcher->waitForOutput("opened 5 windows", 60000));
        const QString output = m_launcher->output();
        QVERIFY(output.contains("orlixExt.setGeometry(0, 0, -5, 100) refused"));
        QVERIFY(output.contains("window.open refused"));
        QVERIFY(m_launcher->isRunning());
        QCOMPARE(ctl({"exit-all"}).status, 0);
        QCOMPARE(ctl({"launch", "BOMB", "about:blank#after"}).status, 0);
        QTRY_COMPARE_WITH_TIMEOUT(ctl({"running-app"}).out.trimmed(), QString("BOMB"), 20000);
    }

    void unknownNamesWithoutUrlOpenNothing()
    {
        m_launcher->start({"-app", "WEBPORTAL"});
        QVERIFY(m_launcher->waitForOutput("Create Manager Successfully"));
        QCOMPARE(ctl({"launch", "NOSUCH"}).status, 0);
        QVERIFY(m_launcher->waitForOutput("Application \"NOSUCH\" has no section", 20000));
        QVERIFY(ctl({"running-app"}).out.trimmed() != "NOSUCH");
        // A name with a URL still launches.
        QCOMPARE(ctl({"launch", "NOSUCH", "about:blank#known-url"}).status, 0);
        QTRY_COMPARE_WITH_TIMEOUT(ctl({"running-app"}).out.trimmed(), QString("NOSUCH"), 20000);
    }

private:
    CtlResult ctl(const QStringList& args) { return runYvkctl(m_env->runtimeDir(), args); }

    QScopedPointer<TestEnvironment> m_env;
    QScopedPointer<LauncherProcess> m_launcher;
};

QTEST_GUILESS_MAIN(tst_LauncherMemory)
#include "tst_launcher_memory.moc"
