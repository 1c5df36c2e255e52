// Launching applications into windows: the rules for duplicates, special applications, the
// resolution and the checkpoint a launch leaves.
#include "httptestserver.h"
#include "browserservice/orlixextbase.h"
#include "browserservice/orlixextfactory.h"
#include "ext/orlixextfactoryconcrete.h"
#include "manager/checkpointfile.h"
#include "manager/orlixwebmanager.h"
#include "manager/serviceadapter.h"
#include "testenvironment.h"
#include "webappmgr/webappmgr.h"
#include "window/launcherwindow.h"

#include <QNetworkAccessManager>
#include <QWebFrame>
#include <QWebPage>
#include <QtTest>

#include <thread>

namespace {

// Runs the events queued meanwhile while the first window asked of it is being built, as a
// nested event loop (a dialog, a synchronous call into the page) does.
class NestedLoopFactory : public OrlixExtFactory {
public:
    QObject* createExtObj(QObject*, QWebPage*) const override
    {
        if (!m_ran) {
            m_ran = true;
            QCoreApplication::processEvents();
        }
        return nullptr;
    }

private:
    mutable bool m_ran = false;
};

} // namespace

static const char kSettings[] = R"([SETTINGS]

[WEBGLAPP]
USE_WEBGL=1

[FLINGO]
TRANSPARENT_BACKGROUND=1

[OWNURL]
URL=about:blank#own

[CLOSABLE]
EXIT_KEY_CLOSE_WINDOW=1

[NOURL]
)";

class tst_Launching : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_env.reset(new TestEnvironment(kSettings));
        m_manager = orlixWebManager::getInstance(&m_base);
        qInstallMessageHandler(collectMessages);
    }

    void cleanup()
    {
        m_manager->onForceExitAllApps();
        QTRY_VERIFY(orlixWebManager::windowList().isEmpty());
        m_manager->setResolution(0, 0);
        s_messages.clear();
    }

    void sameApplicationAndUrlOpensOnce()
    {
        m_manager->doStartApp("NEWS", m_server.url("/u").toString());
        m_manager->doStartApp("NEWS", m_server.url("/u").toString());
        QCOMPARE(orlixWebManager::windowList().size(), 1);
        QVERIFY(s_messages.filter("skip as it's already running: NEWS^" + m_server.url("/u").toString()).size() == 1);
        m_manager->doStartApp("NEWS", m_server.url("/v").toString());
        QCOMPARE(orlixWebManager::windowList().size(), 2);
        QCOMPARE(m_manager->webAppCount(), 2);
        LauncherWindow* window = orlixWebManager::windowList().first();
        QCOMPARE(window->objectName(), QString("WebApp"));
        QCOMPARE(window->appName(), QString("NEWS"));
        QVERIFY(window->isFullScreen());
        const QStringList calls = m_env->apmCalls();
        QVERIFY(calls.filter("APM_RequestFocus").size() >= 3);
        QVERIFY(calls.filter("APM_RequestResource").size() >= 3);
    }

    void flingoTakesItsRectangle()
    {
        m_manager->doStartApp("FLINGO", m_server.url("/f").toString());
        QCOMPARE(orlixWebManager::windowList().size(), 1);
        LauncherWindow* window = orlixWebManager::windowList().first();
        QVERIFY(!window->isFullScreen());
        QCOMPARE(window->geometry(), QRect(0, 0, 1280, 720));
        QVERIFY(window->windowFlags() & Qt::FramelessWindowHint);
    }

    void launchedWindowsNeverGetWebGL()
    {
        m_manager->doStartApp("WEBGLAPP", m_server.url("/g").toString());
        LauncherWindow* window = orlixWebManager::windowList().first();
        QVERIFY(!window->windowOptions().useWebGL);
        QCOMPARE(window->windowOptions().useUiMode, 2);
    }

    void aSetResolutionApplies()
    {
        m_manager->setResolution(960, 540);
        m_manager->doStartApp("NEWS", m_server.url("/r").toString());
        QCOMPARE(orlixWebManager::windowList().first()->size(), QSize(960, 540));
    }

    void launchWritesAndNavigationRewritesTheCheckpoint()
    {
        m_manager->doStartApp("NEWS", m_server.url("/first").toString());
        QCOMPARE(checkpoint(), "NEWS^" + m_server.url("/first").toString());
        LauncherWindow* window = orlixWebManager::windowList().first();
        QSignalSpy loaded(window->page(), &QWebPage::loadFinished);
        QVERIFY(loaded.wait(20000));
        window->load(m_server.url("/second"));
        QVERIFY(loaded.wait(20000));
        QCOMPARE(checkpoint(), "NEWS^" + m_server.url("/second").toString());
        const int before = loaded.count();
        window->load(QUrl("about:blank")); // may finish before load() returns
        QTRY_VERIFY_WITH_TIMEOUT(loaded.count() > before, 20000);
        QCOMPARE(checkpoint(), "NEWS^" + m_server.url("/second").toString());
    }

    void nameAloneOpensTheConfiguredUrlOnce()
    {
        m_manager->doStartApp("OWNURL", "");
        m_manager->doStartApp("OWNURL", "");
        QCOMPARE(orlixWebManager::windowList().size(), 1);
        QCOMPARE(orlixWebManager::windowList().first()->urls(), QStringList{"about:blank#own"});
        QCOMPARE(checkpoint(), QString("OWNURL^about:blank#own"));
    }

    void nameWithoutAnyUrlOpensABlankPageAndKeepsTheCheckpoint()
    {
        m_manager->doStartApp("NEWS", m_server.url("/watched").toString());
        const QString watched = "NEWS^" + m_server.url("/watched").toString();
        QCOMPARE(checkpoint(), watched);
        m_manager->doStartApp("NOURL", "");
        LauncherWindow* window = orlixWebManager::windowList().last();
        QCOMPARE(window->appName(), QString("NOURL"));
        QSignalSpy loaded(window->page(), &QWebPage::loadFinished);
        QTRY_COMPARE_WITH_TIMEOUT(window->page()->mainFrame()->url(), QUrl("about:blank"), 20000);
        loaded.wait(1000); // a load of anything else would report here
        QCOMPARE(checkpoint(), watched);
    }

    void unknownNameWithoutUrlOpensNothingAndSaysWhy()
    {
        m_manager->doStartApp("NEWS", m_server.url("/watched").toString());
        const QString watched = "NEWS^" + m_server.url("/watched").toString();
        const int releasesBefore = m_env->apmCalls().filter("APM_ReleaseFocus").size();
        m_manager->doStartApp("NOSUCH", "");
        QCOMPARE(orlixWebManager::windowList().size(), 1);
        QCOMPARE(s_messages.filter("Application \"NOSUCH\" has no section in " + m_env->settingsPath()
                                   + " and no URL: nothing opened").size(), 1);
        QCOMPARE(checkpoint(), watched);
        QCOMPARE(m_env->apmCalls().filter("APM_ReleaseFocus").size(), releasesBefore); // NEWS keeps it

        // With nothing else open, the focus asked for goes back.
        m_manager->onForceExitAllApps();
        QTRY_VERIFY(orlixWebManager::windowList().isEmpty());
        const int releasesAfterClose = m_env->apmCalls().filter("APM_ReleaseFocus").size();
        m_manager->doStartApp("nosuch", "");
        QVERIFY(orlixWebManager::windowList().isEmpty());
        QTRY_COMPARE(m_env->apmCalls().filter("APM_ReleaseFocus").size(), releasesAfterClose + 1);

        // A name with a URL launches as ever.
        m_manager->doStartApp("NOSUCH", m_server.url("/any").toString());
        QCOMPARE(orlixWebManager::windowList().size(), 1);
        QCOMPARE(orlixWebManager::windowList().first()->appName(), QString("NOSUCH"));
    }

    void aCloseByCommandTakesTheApplicationsCheckpointAlong()
    {
        m_manager->doStartApp("CLOSABLE", m_server.url("/closable").toString());
        m_manager->doStartApp("STAYS", m_server.url("/stays").toString());
        const QString stays = "STAYS^" + m_server.url("/stays").toString();
        QCOMPARE(checkpoint(), stays);
        // Another application's close leaves the checkpoint alone.
        ServiceAdapter::receiveCommand(E_WEBAPPMGR_COMMAND_CLOSE_APP, "CLOSABLE");
        QTRY_COMPARE(orlixWebManager::windowList().size(), 1);
        QCOMPARE(checkpoint(), stays);
        // An application that keeps its window on Exit is still running: its checkpoint stays.
        ServiceAdapter::receiveCommand(E_WEBAPPMGR_COMMAND_CLOSE_APP, "STAYS");
        QTest::qWait(200);
        QCOMPARE(orlixWebManager::windowList().size(), 1);
        QCOMPARE(checkpoint(), stays);

        m_manager->doStartApp("CLOSABLE", m_server.url("/again").toString());
        QCOMPARE(checkpoint(), "CLOSABLE^" + m_server.url("/again").toString());
        ServiceAdapter::receiveCommand(E_WEBAPPMGR_COMMAND_CLOSE_APP, "CLOSABLE");
        QTRY_COMPARE(orlixWebManager::windowList().size(), 1);
        QVERIFY(!QFile::exists(CheckpointFile().path()));

        m_manager->doStartApp("CLOSABLE", m_server.url("/last").toString());
        QCOMPARE(checkpoint(), "CLOSABLE^" + m_server.url("/last").toString());
        m_manager->onForceExitAllApps(); // what the exit-all and terminate commands do
        QTRY_VERIFY(orlixWebManager::windowList().isEmpty());
        QVERIFY(!QFile::exists(CheckpointFile().path()));
    }

    // Everything a launch made for its window goes with the window: nothing of it is only hidden
    // or left to a longer-lived owner, by either way the middleware closes applications.
    void aClosedApplicationLeavesNothingOfItsWindowBehind()
    {
        registerOrlixExtFactory(getOrlixExtFactoryConcrete()); // as the program does at start-up
        for (const bool byCommand : {true, false}) {
            m_manager->doStartApp("CLOSABLE", m_server.url(byCommand ? "/bycommand" : "/byexitall").toString());
            QCOMPARE(orlixWebManager::windowList().size(), 1);
            LauncherWindow* window = orlixWebManager::windowList().first();
            QSignalSpy loaded(window->page(), &QWebPage::loadFinished);
            QVERIFY(loaded.wait(20000));
            const QList<QPointer<QObject>> parts = {window, window->page(), window->page()->mainFrame(),
                                                    window->page()->networkAccessManager(),
                                                    window->getOrlixExt(), window->getView()};
            for (const QPointer<QObject>& part : parts)
                QVERIFY(part);
            if (byCommand)
                ServiceAdapter::receiveCommand(E_WEBAPPMGR_COMMAND_CLOSE_APP, "CLOSABLE");
            else
                m_manager->onForceExitAllApps();
            QTRY_VERIFY(orlixWebManager::windowList().isEmpty());
            for (const QPointer<QObject>& part : parts)
                QTRY_VERIFY(!part);
        }
        registerOrlixExtFactory(nullptr);
    }

    // A launch resolves its options from the base record and leaves it as it was: what the
    // command line gave stays for every later launch and for the preloads.
    void launchesLeaveTheBaseOptionsAsTheyWere()
    {
        const QString appName = m_base.appName;
        const QStringList urls = m_base.urls;
        m_manager->doStartApp("OWNURL", "");
        m_manager->doStartApp("NEWS", m_server.url("/news").toString());
        QCOMPARE(orlixWebManager::windowList().size(), 2);
        QCOMPARE(m_base.appName, appName);
        QCOMPARE(m_base.urls, urls);
        QCOMPARE(m_manager->loadOptionsFromIni("OWNURL").urls, QStringList{"about:blank#own"});
    }

    // A launch that arrives while another's window is still being built opens in between; each
    // window's first checkpoint still names its own application and URL.
    void firstCheckpointNamesTheLaunchedApplicationWhenLaunchesInterleave()
    {
        NestedLoopFactory nestedLoop;
        registerOrlixExtFactory(&nestedLoop);
        const QString first = m_server.url("/first").toString();
        const QString second = m_server.url("/second").toString();
        std::thread service([this, second] { m_manager->doStartApp("STAYS", second); }); // queued
        service.join();
        m_manager->doStartApp("CLOSABLE", first); // its window runs the queued launch
        registerOrlixExtFactory(nullptr);
        const QList<LauncherWindow*> windows = orlixWebManager::windowList();
        QCOMPARE(windows.size(), 2);
        QCOMPARE(windows.at(0)->appName(), QString("STAYS"));
        QCOMPARE(windows.at(1)->appName(), QString("CLOSABLE"));
        QCOMPARE(windows.at(1)->urls(), QStringList{first});
        QCOMPARE(checkpoint(), "CLOSABLE^" + first); // written last, by the outer launch
    }

    void emptyNameOpensNothing()
    {
        m_manager->doStartApp("", "http://x/");
        QVERIFY(orlixWebManager::windowList().isEmpty());
    }

private:
    static void collectMessages(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        s_messages << message;
    }

    static QString checkpoint()
    {
        QFile file(CheckpointFile().path());
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    }

    static QStringList s_messages;
    QScopedPointer<TestEnvironment> m_env;
    HttpTestServer m_server;
    WindowOptions m_base;
    orlixWebManager* m_manager = nullptr;
};

QStringList tst_Launching::s_messages;

QTEST_MAIN(tst_Launching)
#include "tst_launching.moc"
