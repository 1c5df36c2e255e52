// Launching from page script: an application page and the portal start applications through the
// manager with the script extension object.
#include "httptestserver.h"
#include "managerlaunchtarget.h"
#include "manager/orlixwebmanager.h"
#include "testenvironment.h"
#include "window/launcherwindow.h"

#include <QWebFrame>
#include <QWebPage>
#include <QtTest>

namespace {

int windowsOf(const QString& appName)
{
    int count = 0;
    // The comparison adds 1 for each window of that name, so duplicates show up as 2 or more,
    // which windowOf() would hide.
    for (LauncherWindow* window : orlixWebManager::windowList())
        count += window->appName() == appName;
    return count;
}

bool waitForFirstLoad(LauncherWindow* window)
{
    QSignalSpy finished(window->page(), &QWebPage::loadFinished);
    // A main frame that already has a URL may have finished before the spy existed, and waiting
    // for another signal would then use up the 20 seconds.
    return !window->page()->mainFrame()->url().isEmpty() || finished.wait(20000);
}

} // namespace

class tst_ExtLaunching : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_env.reset(new TestEnvironment("[SETTINGS]\n"));
        registerExtensionLaunchingIntoManager();
        // The manager gets a pointer to m_base, a member, so the options stay valid between the
        // tests.
        m_manager = orlixWebManager::getInstance(&m_base);
    }

    void cleanup()
    {
        // The manager is shared by all tests, so each must leave it without windows; a leftover
        // NEWS window would be found by the next windowOf("NEWS").
        m_manager->onForceExitAllApps();
        QTRY_VERIFY(orlixWebManager::windowList().isEmpty());
    }

    void applicationPageStartsAnotherApplication()
    {
        m_manager->doStartApp("NEWS", m_server.url("/news").toString());
        LauncherWindow* news = windowOf("NEWS");
        QVERIFY(news && waitForFirstLoad(news));
        news->page()->mainFrame()->evaluateJavaScript(
            QString("orlixExt.launchApp('weather', '%1')").arg(m_server.url("/weather").toString()));
        // The portal's launch worker upper-cases the name before the start.
        QTRY_VERIFY_WITH_TIMEOUT(windowOf("WEATHER"), 20000);
        QCOMPARE(windowOf("WEATHER")->urls(), QStringList{m_server.url("/weather").toString()});
        QVERIFY(windowOf("NEWS"));
    }

    void portalStartsAnApplicationOnceAndHidesItself()
    {
        const QUrl portalUrl = m_server.url("/portal");
        // The slot is called by name through the meta-object. The manager lives in this thread, so
        // the call has finished on return and the window can be looked up right away.
        QVERIFY(QMetaObject::invokeMethod(m_manager, "onLaunchApp", Q_ARG(QString, "WEBPORTAL"),
                                          Q_ARG(QString, portalUrl.toString())));
        LauncherWindow* portal = windowOf("WEBPORTAL");
        QVERIFY(portal && portal->getOrlixExt());
        QVERIFY(waitForFirstLoad(portal));
        // The recorded calls pile up over the whole run, so the later check compares with this
        // count and not with zero.
        const int focusBefore = m_env->apmCalls().filter("APM_RequestFocus").size();

        portal->page()->mainFrame()->evaluateJavaScript(
            QString("orlixExt.launchApp('news', '%1')").arg(m_server.url("/news").toString()));
        // The portal shows that it has hidden itself by its URL, which gains "?visible=false" once
        // the launch has gone through.
        QTRY_COMPARE_WITH_TIMEOUT(portal->page()->mainFrame()->url(), QUrl(portalUrl.toString() + "?visible=false"),
                                  20000);
        QVERIFY(windowOf("NEWS"));
        // Two windows are open, the portal and NEWS, yet the count is 1.
        QCOMPARE(m_manager->webAppCount(), 1);
        // One request, one start: the object is wired to the manager once.
        QTest::qWait(300);
        // The wait before this gives a second start time to appear; a launch signal connected
        // twice would open two NEWS windows or ask for focus twice.
        QCOMPARE(windowsOf("NEWS"), 1);
        QCOMPARE(m_env->apmCalls().filter("APM_RequestFocus").size(), focusBefore + 1);

        // Closing what the portal started brings the portal back.
        windowOf("NEWS")->closePage(true);
        // The portal is shown again when its URL is back to the one without the query.
        QTRY_COMPARE_WITH_TIMEOUT(portal->page()->mainFrame()->url(), portalUrl, 20000);
    }

private:
    QScopedPointer<TestEnvironment> m_env;
    HttpTestServer m_server;
    WindowOptions m_base;
    orlixWebManager* m_manager = nullptr;
};

QTEST_MAIN(tst_ExtLaunching)
#include "tst_extlaunching.moc"
