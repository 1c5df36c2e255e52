// The keyboard stays off the path of the first application: no keyboard view and no keyboard
// page until the keyboard is first needed, while the application's pages have "skExt" from
// their first load. The first opening builds it, and it then works end to end.
#include "ext/orlixextfactoryconcrete.h"
#include "httptestserver.h"
#include "manager/orlixwebmanager.h"
#include "osk/orlixsoftwarekeyboard.h"
#include "testenvironment.h"
#include "window/launcherwindow.h"

#include <QFile>
#include <QWebFrame>
#include <QWebPage>
#include <QtTest>

namespace {

// The application: a field, and a script that notes what the keyboard object offers it.
const char kApplication[] =
    "<!DOCTYPE html><body><input id=f><script>"
    "var offered = typeof skExt === 'object' && skExt.keyboard.objectName === 'keyboard'"
    " && skExt.keyboard.CAL_ELEM_INPUT === 4;"
    "var heard = [];"
    "skExt.keyboard.entryPoint.connect(function (a, v) { heard.push('entry:' + a); });"
    "skExt.keyboard.setCallback.connect(function (a, v) { heard.push('callback:' + a); });"
    "document.getElementById('f').focus();"
    "</script></body>";

int keyboardsBuilt()
{
    int count = 0;
    for (QWidget* widget : QApplication::allWidgets())
        count += qobject_cast<orlixSoftwareKeyboard*>(widget) ? 1 : 0;
    return count;
}

} // namespace

class tst_KeyboardStartup : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_server.start());
        QFile keyboardPage(qEnvironmentVariable("YVK_SOURCE_DIR") + "/demo/keyboard/vka.html");
        QVERIFY(keyboardPage.open(QIODevice::ReadOnly));
        m_server.respond("/vka.html", "Content-Type: text/html\r\n", keyboardPage.readAll());
        m_server.respond("/app", "Content-Type: text/html\r\n", kApplication);
        m_env.reset(new TestEnvironment(QString("[SETTINGS]\nOSK_URL=%1\n\n[FORM]\nENABLE_OSK=1\n")
                                            .arg(m_server.url("/vka.html").toString())));
        registerOrlixExtFactory(getOrlixExtFactoryConcrete());
    }

    // What a viewer who never types costs: nothing of the keyboard beyond its script object.
    void startUpBuildsNoKeyboardUntilTheFirstOpening()
    {
        LauncherWindow* window = startWithApplication();
        QVERIFY(window);
        QTest::qWait(1000); // where the keyboard page used to follow the first load
        QCOMPARE(keyboardsBuilt(), 0);
        QVERIFY(m_server.requestsFor("/vka.html").isEmpty());
        QVERIFY(appEval(window, "offered").toBool());

        QTest::keyClick(window->getView(), Qt::Key_Return);
        QCOMPARE(keyboardsBuilt(), 1);
        orlixSoftwareKeyboard* keyboard = m_manager->softwareKeyboard();
        QVERIFY(keyboard->isVisible());
        QCOMPARE(keyboard->getCallerType(), int(orlixSoftwareKeyboard::CAL_ELEM_INPUT));
        QTRY_COMPARE(m_server.requestsFor("/vka.html").size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(keyboardEval(keyboard, "typeof onShowSoftwareKeyboard") == "function", 20000);
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(keyboard));
        QCOMPARE(orlixWebManager::getCurrentLauncherWindow(), window); // traced back through the caller
        // From the first key, "1": down to "q", OK; then OK on the page's "OK" key.
        QTest::keyClick(keyboard, Qt::Key_Down);
        QTest::keyClick(keyboard, Qt::Key_Return);
        QTRY_COMPARE(appEval(window, "document.getElementById('f').value").toString(), QString("q"));
        keyboardEval(keyboard, "press('OK')");
        QVERIFY(!keyboard->isVisible());
        QTRY_COMPARE(appEval(window, "document.getElementById('f').value").toString(), QString("q"));
    }

    // A page's script that opens the keyboard for itself builds it too, and hears its session.
    void scriptOpeningBuildsTheKeyboard()
    {
        LauncherWindow* window = startWithApplication();
        QVERIFY(window);
        QCOMPARE(keyboardsBuilt(), 0);
        QCOMPARE(appEval(window, "skExt.keyboard.callAppEntry('isVisible')").toBool(), false);
        QCOMPARE(appEval(window, "skExt.keyboard.callAppEntry('getCallerType')").toInt(), -1);
        QCOMPARE(keyboardsBuilt(), 0); // questions about a closed keyboard build nothing

        QCOMPARE(appEval(window, "skExt.keyboard.callAppEntry('show')").toBool(), true);
        QCOMPARE(keyboardsBuilt(), 1);
        orlixSoftwareKeyboard* keyboard = m_manager->softwareKeyboard();
        QVERIFY(keyboard->isVisible());
        QCOMPARE(keyboard->getCallerType(), int(orlixSoftwareKeyboard::CAL_JAVASCRIPT));
        QTRY_VERIFY_WITH_TIMEOUT(keyboardEval(keyboard, "typeof onShowSoftwareKeyboard") == "function", 20000);
        keyboard->OnReqClose(); // the keyboard page answers with "hide", which reaches the opener
        QTRY_VERIFY(!keyboard->isVisible());
        QTRY_VERIFY2(appEval(window, "heard.indexOf('callback:hide') >= 0").toBool(),
                     qPrintable(appEval(window, "heard.join()").toString()));
    }

private:
    LauncherWindow* startWithApplication()
    {
        m_base.appName = "FORM";
        m_base.urls = QStringList{m_server.url("/app").toString()};
        m_manager = orlixWebManager::getInstance(&m_base);
        LauncherWindow* window = orlixWebManager::windowList().value(0);
        if (!window)
            return nullptr;
        QSignalSpy loaded(window->page(), &QWebPage::loadFinished);
        if (!loaded.wait(10000) || !loaded.first().first().toBool())
            return nullptr;
        window->activateWindow();
        return QTest::qWaitForWindowActive(window) ? window : nullptr;
    }

    static QVariant appEval(LauncherWindow* window, const QString& script)
    {
        return window->page()->mainFrame()->evaluateJavaScript(script);
    }

    static QString keyboardEval(orlixSoftwareKeyboard* keyboard, const QString& script)
    {
        return keyboard->page()->mainFrame()->evaluateJavaScript(script).toString();
    }

    WindowOptions m_base;
    orlixWebManager* m_manager = nullptr;
    QScopedPointer<TestEnvironment> m_env;
    HttpTestServer m_server;
};

QTEST_MAIN(tst_KeyboardStartup)
#include "tst_keyboardstartup.moc"
