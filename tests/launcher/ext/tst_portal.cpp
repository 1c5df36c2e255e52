// The portal: shown and hidden by reloading its page with or without a query, on start requests
// for it, around the applications it starts, and nothing at all once it is gone.
#include "httptestserver.h"
#include "managerlaunchtarget.h"
#include "manager/orlixwebmanager.h"
#include "manager/serviceadapter.h"
#include "testenvironment.h"
#include "window/launcherwindow.h"

#include <QWebFrame>
#include <QWebPage>
#include <QtTest>

#include <thread>

namespace {

// Runs one manager with a portal window against a local HTTP server and judges the portal by the
// address it ends on, the requests the server saw and the APM calls the environment logged. The
// manager and the portal window are created once and shared by the tests, so each test first loads
// the portal in a known state and compares counters with values taken after that load. Windows
// other than the portal are closed between tests. The last test closes the portal itself, so tests
// that use it have to stand before that one.
const char kPortal[] = "WEBPORTAL";

// Runs a call on a thread of its own, as the service and the launch worker do.
template <typename Call>
void onOtherThread(Call call)
{
    // join() blocks the calling thread until the call returns, so lambdas may capture locals. The
    // caller's event loop does not run meanwhile, so work queued to that thread is done only once
    // the test waits with a QTRY macro.
    std::thread other(call);
    other.join();
}

} // namespace

class tst_Portal : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_env.reset(new TestEnvironment("[SETTINGS]\n"));
        registerExtensionLaunchingIntoManager();
        // The name and address have to be in m_base before getInstance(), because the portal
        // window is expected to exist as soon as that call returns.
        m_base.appName = kPortal;
        m_base.urls = QStringList{portalUrl().toString()};
        m_manager = orlixWebManager::getInstance(&m_base);
        m_portal = windowOf(kPortal);
        QVERIFY(m_portal && m_portal->getOrlixExt());
        // The portal is open at this point, yet the count is 0: it is not counted as an
        // application. The later tests on the last window closing rely on this.
        QCOMPARE(m_manager->webAppCount(), 0);
    }

    void cleanup()
    {
        for (LauncherWindow* window : orlixWebManager::windowList()) {
            if (window != m_portal)
                window->closePage(true);
        }
        // Waits until closed windows have left the list. One window remains while the portal
        // lives, and none once the last test has set m_portal to null.
        QTRY_COMPARE(orlixWebManager::windowList().size(), m_portal ? 1 : 0);
    }

    void showAndHideReloadWithOrWithoutTheQuery_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("show");
        QTest::addColumn<QString>("expected");
        QTest::newRow("hidden portal shown") << "?visible=false" << true << "";
        QTest::newRow("shown portal shown again") << "" << true << "";
        QTest::newRow("any query dropped") << "?a=1&visible=false" << true << "";
        QTest::newRow("shown portal hidden") << "" << false << "?visible=false";
        QTest::newRow("hidden portal hidden again") << "?visible=false" << false << "?visible=false";
        QTest::newRow("other query replaced") << "?a=1" << false << "?visible=false";
    }

    void showAndHideReloadWithOrWithoutTheQuery()
    {
        QFETCH(QString, query);
        QFETCH(bool, show);
        QFETCH(QString, expected);
        QVERIFY(loadPortal(query));
        // The counters are read after loadPortal(), which makes a request for the portal page
        // itself. Only what show or hide adds is then measured.
        const int requests = portalRequests();
        const int focusRequests = calls("APM_RequestFocus");
        const int resourceRequests = calls("APM_RequestResource -1");

        QVERIFY(QMetaObject::invokeMethod(m_manager, show ? "onShowPortal" : "onHidePortal"));
        // A portal already in the wanted state is still fetched again: showing a shown one also
        // has to raise the count by exactly one.
        QTRY_COMPARE_WITH_TIMEOUT(portalRequests(), requests + 1, 20000);
        QTRY_COMPARE(m_portal->page()->mainFrame()->url(), QUrl(portalUrl().toString() + expected));
        // Showing asks for the focus and every resource; hiding asks for nothing.
        QCOMPARE(calls("APM_RequestFocus"), focusRequests + show);
        // show counts as 1 or 0 in the sum, so a show row expects one more call and a hide row
        // expects the same number as before.
        QCOMPARE(calls("APM_RequestResource -1"), resourceRequests + show);
        QCOMPARE(orlixWebManager::windowList().size(), 1);
    }

    void startRequestsForThePortalShowIt_data()
    {
        QTest::addColumn<int>("path");
        QTest::newRow("middleware command") << 0;
        QTest::newRow("start on another thread") << 1;
        QTest::newRow("show from another thread") << 2;
    }

    void startRequestsForThePortalShowIt()
    {
        QFETCH(int, path);
        QVERIFY(loadPortal("?visible=false"));
        const int focusRequests = calls("APM_RequestFocus");
        // The three ways in carry a different URL or none. The portal still has to end on its own
        // address, so a URL sent along with its name is not used.
        onOtherThread([this, path] {
            if (path == 0)
                ServiceAdapter::receiveCommand(3, "WEBPORTAL^http://127.0.0.1:1/ignored");
            else if (path == 1)
                m_manager->doStartApp(kPortal, "http://127.0.0.1:1/ignored");
            else
                m_manager->emitShowPortal();
        });
        QTRY_COMPARE_WITH_TIMEOUT(m_portal->page()->mainFrame()->url(), portalUrl(), 20000);
        QCOMPARE(calls("APM_RequestFocus"), focusRequests + 1);
        QCOMPARE(orlixWebManager::windowList().size(), 1);
    }

    void exitOnThePortalHidesIt()
    {
        QVERIFY(loadPortal(""));
        // Emits the window's own signal by hand. The window has to survive it: the page is
        // reloaded with the query and the list still holds one window.
        emit m_portal->onClose(m_portal);
        QTRY_COMPARE_WITH_TIMEOUT(m_portal->page()->mainFrame()->url(), QUrl(portalUrl().toString() + "?visible=false"),
                                  20000);
        QCOMPARE(orlixWebManager::windowList().size(), 1);
    }

    void portalHidesBehindWhatItStartsAndReturnsWhenTheLastCloses()
    {
        QVERIFY(loadPortal(""));
        // Whether the started window already existed each time the portal began to reload.
        QList<bool> startedExisted;
        // Context object of the connection below. It is declared after startedExisted and so
        // destroyed before it, which disconnects the lambda before the list it captured by
        // reference goes away.
        QObject watching;
        connect(m_portal->page(), &QWebPage::loadStarted, &watching,
                [&] { startedExisted << (windowOf("NEWS") != nullptr); });

        // The name is passed in lower case, while the window is looked up as NEWS.
        startFromPortal("news", "/news");
        QTRY_COMPARE_WITH_TIMEOUT(m_portal->page()->mainFrame()->url(), QUrl(portalUrl().toString() + "?visible=false"),
                                  20000);
        // Exactly one load began, and the NEWS window already existed by then: the application's
        // window comes first, and the portal hides after it.
        QCOMPARE(startedExisted, QList<bool>{true});
        startFromPortal("weather", "/weather");
        QTRY_VERIFY_WITH_TIMEOUT(windowOf("WEATHER"), 20000);
        QCOMPARE(m_manager->webAppCount(), 2);

        // One counted window is still open: the portal stays hidden.
        windowOf("NEWS")->closePage(true);
        QTRY_COMPARE(m_manager->webAppCount(), 1);
        // There is no event to wait for when nothing should happen, so a fixed pause gives a wrong
        // reload time to show itself.
        QTest::qWait(300);
        QCOMPARE(m_portal->page()->mainFrame()->url(), QUrl(portalUrl().toString() + "?visible=false"));

        // Remembers how many calls were logged, so that mid() below yields only those made while
        // the last window closes.
        const int callsBefore = m_env->apmCalls().size();
        windowOf("WEATHER")->closePage(true);
        QTRY_COMPARE_WITH_TIMEOUT(m_portal->page()->mainFrame()->url(), portalUrl(), 20000);
        // The closed window gave the focus back; the portal then takes it.
        const QStringList closing = m_env->apmCalls().mid(callsBefore);
        // lastIndexOf() compares whole entries and gives -1 for none, so this fails if the focus
        // was not requested at all as well as if the release came last.
        QVERIFY(closing.lastIndexOf("APM_RequestFocus") > closing.lastIndexOf("APM_ReleaseFocus"));
        QVERIFY(closing.contains("APM_RequestResource -1"));
        QCOMPARE(orlixWebManager::getCurrentLauncherWindow(), m_portal); // the running application again

        // Returning is once: a later application started elsewhere does not bring it back.
        m_manager->doStartApp("NEWS", m_server.url("/news").toString());
        QTRY_VERIFY(windowOf("NEWS"));
        // The portal is put in its hidden state by hand, so that an unwanted return would change
        // the address checked below.
        QVERIFY(loadPortal("?visible=false"));
        windowOf("NEWS")->closePage(true);
        QTRY_COMPARE(orlixWebManager::windowList().size(), 1);
        QTest::qWait(300);
        QCOMPARE(m_portal->page()->mainFrame()->url(), QUrl(portalUrl().toString() + "?visible=false"));
    }

    void anUnknownNameWithoutUrlLeavesThePortalAsItIs()
    {
        QVERIFY(loadPortal(""));
        const int requests = portalRequests();
        const int focusRequests = calls("APM_RequestFocus");
        for (int i = 0; i < 20; ++i)
            m_portal->page()->mainFrame()->evaluateJavaScript(QString("orlixExt.launchApp('NOSUCH%1', '')").arg(i));
        QTest::qWait(300);
        QCOMPARE(orlixWebManager::windowList(), QList<LauncherWindow*>{m_portal});
        QCOMPARE(portalRequests(), requests); // not hidden behind a window that never came
        QCOMPARE(calls("APM_RequestFocus"), focusRequests);
    }

    void withoutThePortalShowAndHideDoNothing()
    {
        // The QPointer turns null when the window is destroyed, which m_portal as a plain pointer
        // cannot do. That is why m_portal is set to null by hand afterwards; cleanup() reads it to
        // decide how many windows may remain.
        QPointer<LauncherWindow> portal(m_portal);
        m_portal->closePage(true);
        QTRY_VERIFY(!portal);
        m_portal = nullptr;
        QCOMPARE(m_manager->webAppCount(), 0);
        const QStringList before = m_env->apmCalls();
        onOtherThread([this] { m_manager->doStartApp(kPortal, QString()); });
        QVERIFY(QMetaObject::invokeMethod(m_manager, "onHidePortal"));
        QTest::qWait(300);
        // Compares the lists of focus requests themselves. The start request for the absent portal
        // came from another thread, so the pause above lets anything queued run first.
        QCOMPARE(m_env->apmCalls().filter("APM_RequestFocus"), before.filter("APM_RequestFocus"));
        QVERIFY(orlixWebManager::windowList().isEmpty());
    }

private:
    QUrl portalUrl() const { return m_server.url("/portal"); }

    int portalRequests() const { return m_server.requestsFor("/portal").size(); }

    int calls(const QString& call) const { return m_env->apmCalls().filter(call).size(); }

    // The portal at its address followed by query, loaded.
    bool loadPortal(const QString& query)
    {
        QWebFrame* frame = m_portal->page()->mainFrame();
        // The spy is connected before the address is set, so it is listening when the load begins.
        QSignalSpy finished(m_portal->page(), &QWebPage::loadFinished);
        frame->setUrl(QUrl(portalUrl().toString() + query));
        // False after 20 seconds without a finished load, or when the frame ended on another
        // address. Callers wrap it in QVERIFY, so a test does not go on from an unknown state.
        return finished.wait(20000) && frame->url() == QUrl(portalUrl().toString() + query);
    }

    void startFromPortal(const QString& appName, const QString& path)
    {
        // The two-argument form of arg() fills both places in one pass, so a percent sign in the
        // name or the URL is not taken for a placeholder.
        m_portal->page()->mainFrame()->evaluateJavaScript(
            QString("orlixExt.launchApp('%1', '%2')").arg(appName, m_server.url(path).toString()));
    }

    // Declared first and so destroyed last: the server outlives the environment and the other
    // members.
    HttpTestServer m_server;
    QScopedPointer<TestEnvironment> m_env;
    WindowOptions m_base;
    orlixWebManager* m_manager = nullptr;
    // Not owned here. It is set once in initTestCase() and is null after the last test has closed
    // the window.
    LauncherWindow* m_portal = nullptr;
};

QTEST_MAIN(tst_Portal)
#include "tst_portal.moc"
