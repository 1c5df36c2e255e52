// The keyboard page stays off the path of the first application: it is requested only once
// that application's page has finished loading.
#include "ext/orlixextfactoryconcrete.h"
#include "httptestserver.h"
#include "manager/orlixwebmanager.h"
#include "osk/orlixsoftwarekeyboard.h"
#include "testenvironment.h"
#include "window/launcherwindow.h"

#include <QWebPage>
#include <QtTest>

class tst_KeyboardStartup : public QObject {
    Q_OBJECT

private slots:
    void keyboardPageWaitsForTheFirstApplication()
    {
        const QUrl keyboardPage =
            QUrl::fromLocalFile(qEnvironmentVariable("YVK_SOURCE_DIR") + "/demo/keyboard/vka.html");
        TestEnvironment env(QString("[SETTINGS]\nOSK_URL=%1\n\n[FORM]\nENABLE_OSK=1\n").arg(keyboardPage.toString()));
        HttpTestServer server;
        QVERIFY(server.start());
        server.setResponder([](const HttpRequest&) { return QByteArray(); }); // the first page hangs
        registerOrlixExtFactory(getOrlixExtFactoryConcrete());
        WindowOptions base;
        base.appName = "FORM";
        base.urls = QStringList{server.url("/app").toString()};
        orlixWebManager* manager = orlixWebManager::getInstance(&base);
        QCOMPARE(orlixWebManager::windowList().size(), 1);
        QTRY_VERIFY(!server.requestsFor("/app").isEmpty());
        QTest::qWait(300);
        QVERIFY(manager->softwareKeyboard()->url().isEmpty());

        orlixWebManager::windowList().first()->page()->triggerAction(QWebPage::Stop); // its load ends
        QTRY_COMPARE(manager->softwareKeyboard()->url(), keyboardPage);
    }
};

QTEST_MAIN(tst_KeyboardStartup)
#include "tst_keyboardstartup.moc"
