// The keyboard page stays off the path of the first application: it is requested only once
// that application's page has finished loading, or five seconds after start-up at the latest.
#include "ext/orlixextfactoryconcrete.h"
#include "httptestserver.h"
#include "manager/orlixwebmanager.h"
#include "osk/orlixsoftwarekeyboard.h"
#include "testenvironment.h"
#include "window/launcherwindow.h"

#include <QElapsedTimer>
#include <QWebPage>
#include <QtTest>

class tst_KeyboardStartup : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_keyboardPage = QUrl::fromLocalFile(qEnvironmentVariable("YVK_SOURCE_DIR") + "/demo/keyboard/vka.html");
        m_env.reset(new TestEnvironment(
            QString("[SETTINGS]\nOSK_URL=%1\n\n[FORM]\nENABLE_OSK=1\n").arg(m_keyboardPage.toString())));
        QVERIFY(m_server.start());
        m_server.setResponder([](const HttpRequest&) { return QByteArray(); }); // the first page hangs
        registerOrlixExtFactory(getOrlixExtFactoryConcrete());
    }

    void keyboardPageWaitsForTheFirstApplication()
    {
        orlixWebManager* manager = startWithHangingApplication();
        QVERIFY(manager);
        orlixWebManager::windowList().first()->page()->triggerAction(QWebPage::Stop); // its load ends
        QTRY_COMPARE(manager->softwareKeyboard()->url(), m_keyboardPage);
    }

    // An application page that never finishes must not leave the viewer without a keyboard.
    void keyboardPageLoadsAtTheLatestAfterFiveSeconds()
    {
        QElapsedTimer started;
        started.start();
        orlixWebManager* manager = startWithHangingApplication();
        QVERIFY(manager);
        QTRY_COMPARE_WITH_TIMEOUT(manager->softwareKeyboard()->url(), m_keyboardPage, 10000);
        QVERIFY(started.elapsed() >= 4500);
    }

private:
    orlixWebManager* startWithHangingApplication()
    {
        WindowOptions base;
        base.appName = "FORM";
        base.urls = QStringList{m_server.url("/app").toString()};
        orlixWebManager* manager = orlixWebManager::getInstance(&base);
        if (orlixWebManager::windowList().size() != 1)
            return nullptr;
        if (!QTest::qWaitFor([this] { return !m_server.requestsFor("/app").isEmpty(); }))
            return nullptr;
        QTest::qWait(300);
        return manager->softwareKeyboard()->url().isEmpty() ? manager : nullptr;
    }

    QUrl m_keyboardPage;
    QScopedPointer<TestEnvironment> m_env;
    HttpTestServer m_server;
};

QTEST_MAIN(tst_KeyboardStartup)
#include "tst_keyboardstartup.moc"
