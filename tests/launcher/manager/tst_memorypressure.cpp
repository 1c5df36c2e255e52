// The launcher's steps against low memory: the order and pacing of the steps, and what they
// close in a real manager with a portal and applications.
#include "httptestserver.h"
#include "managerlaunchtarget.h"
#include "manager/enginepolicy.h"
#include "manager/memorypressure.h"
#include "manager/orlixwebmanager.h"
#include "memory/memorymanager.h"
#include "testenvironment.h"
#include "window/launcherwindow.h"
#include "window/viewernotice.h"

#include <QLabel>
#include <QtTest>

namespace {

// Filled by the message handler and emptied in init(), so the counts a test checks cover that test
// alone.
QStringList g_warnings;

// Keeps only warnings and passes nothing on, so other message types vanish from the test's output
// once this is installed.
void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        g_warnings << text;
}

// A relief that records the steps taken, in order.
struct RecordedRelief {
    QStringList steps;

    MemoryPressure::Relief relief()
    {
        // The answers are fixed: no window is involved. The NEWS returned by the third callback
        // comes back in the "closed application NEWS" warning that a test counts.
        return {[this] { steps << "caches"; },
                [this] {
                    steps << "hidden";
                    return 2;
                },
                [this] {
                    steps << "current";
                    return QStringLiteral("NEWS");
                }};
    }
};

const int kLow = 30000;
const int kDeadly = 10000;

} // namespace

// Two kinds of test share this class. Those with a RecordedRelief drive a MemoryPressure of their
// own and check only order and timing. The last two use the manager's own MemoryPressure and real
// windows, so the settle time they set there stays for whatever runs after them.
class tst_MemoryPressure : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qInstallMessageHandler(collectWarnings);
        m_env.reset(new TestEnvironment("[SETTINGS]\n\n[NEWS]\n\n[CLOCK]\n"));
        registerExtensionLaunchingIntoManager();
        // Set before getInstance() below creates the manager, as are the fields of m_base, which
        // the manager receives by address.
        EnginePolicy::setMemoryMonitorStartDelayMs(0);
        m_base.appName = "WEBPORTAL";
        m_base.urls = QStringList{m_server.url("/portal").toString()};
        m_manager = orlixWebManager::getInstance(&m_base);
        m_portal = windowOf("WEBPORTAL");
        QVERIFY(m_portal);
    }

    void init() { g_warnings.clear(); }

    // The portal is made once for the whole run and later tests still use m_portal, so it must
    // survive. Closing the others finishes in the event loop, hence the polling for a list of one.
    void cleanup()
    {
        for (LauncherWindow* window : orlixWebManager::windowList()) {
            if (window != m_portal)
                window->closePage(true);
        }
        QTRY_COMPARE(orlixWebManager::windowList().size(), 1);
    }

    void stepsFollowEachOtherOnceTheLastHadTime()
    {
        // The settle time is 200 ms and each wait 250 ms, so every call after a wait finds the
        // previous step settled.
        RecordedRelief recorded;
        MemoryPressure pressure(recorded.relief());
        pressure.setSettleTime(200);
        pressure.relieve(kLow, kDeadly);
        pressure.relieve(kLow, kDeadly); // too soon: the caches had no time to go
        QCOMPARE(recorded.steps, QStringList{"caches"});
        QTest::qWait(250);
        pressure.relieve(kLow, kDeadly);
        QTest::qWait(250);
        pressure.relieve(kLow, kDeadly);
        QTest::qWait(250);
        pressure.relieve(kLow, kDeadly); // the next application the viewer sees goes next
        QCOMPARE(recorded.steps, QStringList({"caches", "hidden", "current", "current"}));
        // Five calls give four warnings: the one that came too soon is dropped without a log line.
        // Two of the four steps closed an application.
        QCOMPARE(g_warnings.filter("Memory low (30000 KB usable)").size(), 4);
        QCOMPARE(g_warnings.filter("closed application NEWS").size(), 2);
    }

    void theDeadlyLevelTakesEveryStepAtOnce_data()
    {
        QTest::addColumn<int>("usable");
        QTest::addColumn<int>("deadly");
        QTest::addColumn<QStringList>("steps");
        // The limit itself counts as deadly: 10001 KB against 10000 takes one step, 10000 against
        // 10000 takes all three. With a limit of -1 even 0 KB usable stays above it, so the steps
        // remain paced.
        QTest::newRow("just above the deadly level") << kDeadly + 1 << kDeadly << QStringList{"caches"};
        QTest::newRow("at the deadly level") << kDeadly << kDeadly << QStringList{"caches", "hidden", "current"};
        QTest::newRow("no deadly level") << 0 << -1 << QStringList{"caches"};
    }

    void theDeadlyLevelTakesEveryStepAtOnce()
    {
        QFETCH(int, usable);
        QFETCH(int, deadly);
        QFETCH(QStringList, steps);
        RecordedRelief recorded;
        MemoryPressure pressure(recorded.relief());
        pressure.relieve(usable, deadly);
        QCOMPARE(recorded.steps, steps);
    }

    void theDeadlyLevelWaitsOnlyForAClosedApplication()
    {
        RecordedRelief recorded;
        MemoryPressure pressure(recorded.relief());
        // A minute is far longer than the test runs, so no step can settle by itself and any
        // further step must come from the deadly level.
        pressure.setSettleTime(60000);
        pressure.relieve(kLow, kDeadly);
        pressure.relieve(kDeadly, kDeadly); // memory falls fast: no time to see the caches go
        // The deadly call starts again at the caches instead of resuming at the hidden windows,
        // which is why "caches" appears twice.
        QCOMPARE(recorded.steps, QStringList({"caches", "caches", "hidden", "current"}));
        pressure.relieve(kDeadly, kDeadly); // the closed application's memory is on its way back
        QCOMPARE(recorded.steps.size(), 4);
    }

    void stepsStartOverOnceMemoryStaysSufficient()
    {
        RecordedRelief recorded;
        MemoryPressure pressure(recorded.relief());
        // No settling lets the two calls below take two steps back to back. The recovery time then
        // runs with no further call, and nextStep() falls back to the caches after about 100 ms.
        pressure.setSettleTime(0);
        pressure.setRecoveryTime(100);
        pressure.relieve(kLow, kDeadly);
        pressure.relieve(kLow, kDeadly);
        QCOMPARE(pressure.nextStep(), MemoryPressure::CloseCurrentApplication);
        QTRY_COMPARE(pressure.nextStep(), MemoryPressure::ReleaseCaches);
        pressure.relieve(kLow, kDeadly);
        QCOMPARE(recorded.steps, QStringList({"caches", "hidden", "caches"}));
    }

    void hiddenWindowsGoBeforeTheApplicationTheViewerSees()
    {
        m_manager->doStartApp("CLOCK", m_server.url("/clock").toString());
        m_manager->doStartApp("NEWS", m_server.url("/news").toString());
        QTRY_VERIFY(windowOf("CLOCK") && windowOf("NEWS"));
        // CLOCK is hidden while NEWS stays in view, so the second and third steps each have
        // exactly one window to close.
        windowOf("CLOCK")->setVisible(false);
        MemoryPressure* pressure = m_manager->memoryPressure();
        pressure->setSettleTime(0);

        // Expects the manager's steps to stand at the beginning. The earlier tests leave them
        // there because they relieve objects of their own.
        pressure->relieve(kLow, kDeadly); // caches only
        QCOMPARE(m_manager->windows().openWindows().size(), 3);
        pressure->relieve(kLow, kDeadly);
        QTRY_VERIFY(!windowOf("CLOCK"));
        QVERIFY(windowOf("NEWS"));
        pressure->relieve(kLow, kDeadly);
        QTRY_VERIFY(!windowOf("NEWS"));
        QCOMPARE(orlixWebManager::windowList(), QList<LauncherWindow*>{m_portal});

        // The viewer is told, and the portal is never closed.
        auto* notice = qobject_cast<QLabel*>(ViewerNotice::current());
        QVERIFY(notice && notice->isVisible());
        QVERIFY(notice->text().contains("NEWS"));
        // A fourth call finds only the portal. It must log that once and leave the window list as
        // it was.
        pressure->relieve(kLow, kDeadly);
        QVERIFY(g_warnings.filter("no application left to close but the portal").size() == 1);
        QCOMPARE(orlixWebManager::windowList(), QList<LauncherWindow*>{m_portal});
    }

    void theMonitorsSignalReachesTheSteps()
    {
        m_manager->doStartApp("NEWS", m_server.url("/news").toString());
        QTRY_VERIFY(windowOf("NEWS"));
        m_manager->memoryPressure()->setSettleTime(0);
        // The monitor's thread emits; the manager answers in the main thread. Deadly: at once.
        MemoryManager* monitor = MemoryManager::getInstance("YVK");
        // The blocking connection runs the lambda in the monitor's thread and waits for it; it
        // would deadlock if the monitor lived in this thread. QTRY_VERIFY evaluates its expression
        // more than once, so the signal may be emitted repeatedly, and the portal has to withstand
        // that too.
        QTRY_VERIFY(QMetaObject::invokeMethod(monitor, [monitor] {
            emit monitor->lowAvailableMemory(monitor->getDeadlyLowMemoryLimit());
        }, Qt::BlockingQueuedConnection));
        QTRY_VERIFY_WITH_TIMEOUT(!windowOf("NEWS"), 20000);
        QVERIFY(windowOf("WEBPORTAL"));
    }

private:
    HttpTestServer m_server;
    QScopedPointer<TestEnvironment> m_env;
    WindowOptions m_base;
    orlixWebManager* m_manager = nullptr;
    // Found once by name after start-up, then compared by pointer to tell the portal from windows
    // that tests open.
    LauncherWindow* m_portal = nullptr;
};

QTEST_MAIN(tst_MemoryPressure)
#include "tst_memorypressure.moc"
