// End to end: application windows the manager launched, the real engine and the bundled
// keyboard page. The viewer opens the keyboard on a field, picks keys with the arrows and OK,
// and the text arrives in the field; application scripts use the bridge for themselves.
#include "browserservice/networkaccessmanagerfactory.h"
#include "ext/orlixextfactoryconcrete.h"
#include "manager/orlixwebmanager.h"
#include "osk/orlixsoftwarekeyboard.h"
#include "osk/orlixsoftwarekeyboardjs.h"
#include "page/networkaccessmanagerfactoryimpl.h"
#include "testenvironment.h"
#include "window/launcherwindow.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QWebFrame>
#include <QWebPage>
#include <QtTest>

namespace {

// The key events a widget receives, in order: "press q", "release q".
class KeyRecorder : public QObject {
public:
    explicit KeyRecorder(QWidget* widget) { widget->installEventFilter(this); }
    QStringList events;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            const auto* key = static_cast<QKeyEvent*>(event);
            events << QString("%1 %2").arg(event->type() == QEvent::KeyPress ? "press" : "release", key->text());
        }
        return false;
    }
};

QString settings()
{
    return QString("[SETTINGS]\nOSK_URL=%1\n\n[FORM]\nURL=about:blank\nENABLE_OSK=1\nEXIT_KEY_CLOSE_WINDOW=1\n")
        .arg(QUrl::fromLocalFile(qEnvironmentVariable("YVK_SOURCE_DIR") + "/demo/keyboard/vka.html").toString());
}

} // namespace

class tst_KeyboardEntry : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_env.reset(new TestEnvironment(settings()));
        registerNetworkAccessManagerFactory(getNetworkAccessManagerFactory());
        registerOrlixExtFactory(getOrlixExtFactoryConcrete());
        m_manager = orlixWebManager::getInstance(&m_base);
        m_keyboard = m_manager->softwareKeyboard();
        QVERIFY(m_keyboard);
        QTRY_VERIFY_WITH_TIMEOUT(keyboardEval("typeof onShowSoftwareKeyboard") == "function", 20000);
    }

    void cleanup()
    {
        m_keyboard->hideSoftwareKeyboard();
        m_keyboard->onTabletNotify(false);
        m_manager->onForceExitAllApps();
        QTRY_VERIFY(orlixWebManager::windowList().isEmpty());
    }

    void returnOpensTheKeyboardAboveItsWindow()
    {
        LauncherWindow* window = launchForm("<input id=f>");
        QVERIFY(window);
        QTest::keyClick(window->getView(), Qt::Key_Return);
        QVERIFY(m_keyboard->isVisible());
        QCOMPARE(m_keyboard->getCallerType(), int(orlixSoftwareKeyboard::CAL_ELEM_INPUT));
        QCOMPARE(m_keyboard->targetWidget(), window->getView());
        QCOMPARE(m_keyboard->geometry(), QRect(320, 384, 680, 384)); // moved up onto a 1360x768 screen
        QVERIFY(window->focusOutBypassed());
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(m_keyboard));
        QCOMPARE(orlixWebManager::getCurrentLauncherWindow(), window); // traced back through the caller
        QVERIFY(appEval("document.activeElement.id === 'f'").toBool());
        m_keyboard->hideSoftwareKeyboard();
        QVERIFY(!window->focusOutBypassed());
    }

    void keysChosenOnThePageArriveInTheField()
    {
        LauncherWindow* window = launchForm("<input id=f>");
        QVERIFY(window);
        KeyRecorder recorder(window->getView());
        QTest::keyClick(window->getView(), Qt::Key_Return);
        recorder.events.clear();
        // From the first key, "1": down to "q", OK; right to "w", OK.
        QTest::keyClick(m_keyboard, Qt::Key_Down);
        QTest::keyClick(m_keyboard, Qt::Key_Return);
        QTest::keyClick(m_keyboard, Qt::Key_Right);
        QTest::keyClick(m_keyboard, Qt::Key_Return);
        QTRY_COMPARE(appEval("document.getElementById('f').value").toString(), QString("qw"));
        QCOMPARE(recorder.events, (QStringList{"press q", "release q", "press w", "release w"}));
        QCOMPARE(keyboardEval("field.value").toString(), QString("qw"));
    }

    void validatingReplacesTheElementsText_data()
    {
        QTest::addColumn<QString>("html");
        QTest::newRow("input") << "<input id=f value=xyz>";
        QTest::newRow("textarea") << "<textarea id=f>xyz</textarea>";
    }

    void validatingReplacesTheElementsText()
    {
        QFETCH(QString, html);
        LauncherWindow* window = launchForm(html);
        QVERIFY(window);
        QTest::keyClick(window->getView(), Qt::Key_Return);
        QCOMPARE(keyboardEval("field.value").toString(), QString("xyz")); // the page mirrors the caller
        keyboardEval("field.value = 'abc'; press('OK')");
        QVERIFY(!m_keyboard->isVisible());
        QTRY_COMPARE(appEval("document.getElementById('f').value").toString(), QString("abc"));
    }

    void validatingReplacesANativeLineEdit()
    {
        QLineEdit edit("xyz");
        edit.show();
        QMetaObject::invokeMethod(m_manager, "showSoftwareKeyboard", Q_ARG(QWidget*, &edit),
                                  Q_ARG(QWebElement, QWebElement()));
        QVERIFY(m_keyboard->isVisible());
        QCOMPARE(keyboardEval("field.value").toString(), QString("xyz"));
        keyboardEval("field.value = 'abc'; press('OK')");
        QTRY_COMPARE(edit.text(), QString("abc"));
    }

    void cancellingLeavesWhatWasTyped()
    {
        LauncherWindow* window = launchForm("<input id=f value=xyz>");
        QVERIFY(window);
        appEval("document.getElementById('f').setSelectionRange(3, 3)"); // the caret after the text
        QTest::keyClick(window->getView(), Qt::Key_Return);
        QTest::keyClick(m_keyboard, Qt::Key_Down);
        QTest::keyClick(m_keyboard, Qt::Key_Return);
        QTRY_COMPARE(appEval("document.getElementById('f').value").toString(), QString("xyzq"));
        QTest::keyClick(m_keyboard, Qt::Key_Escape);
        QVERIFY(!m_keyboard->isVisible());
        QTest::qWait(50);
        QCOMPARE(appEval("document.getElementById('f').value").toString(), QString("xyzq"));
    }

    void copyAttrOfCallerCopiesLengthAndLiveValue()
    {
        LauncherWindow* window = launchForm("<input id=f maxlength=8 value=old placeholder=Name>");
        QVERIFY(window);
        appEval("document.getElementById('f').value = 'live'");
        QTest::keyClick(window->getView(), Qt::Key_Return);
        const QString copied = keyboardEval(
            "var m = document.createElement('input'); skExt.keyboard.copyAttrOfCaller(m);"
            "m.getAttribute('maxlength') + '|' + m.getAttribute('value') + '|' + m.getAttribute('placeholder')")
                                   .toString();
        QCOMPARE(copied, QString("8|live|Name"));
        QCOMPARE(keyboardEval("field.value + '|' + maxLength").toString(), QString("live|8"));
        keyboardEval("type('1234'); type('5')"); // over the limit of 8: refused by the page
        QTRY_COMPARE(appEval("document.getElementById('f').value").toString(), QString("live1234"));
    }

    void invalidCallAnswers()
    {
        LauncherWindow* window = launchForm("<input id=f>");
        QVERIFY(window);
        QCOMPARE(appEval("skExt.keyboard.callOSKEntry('show')").toStringList(),
                 (QStringList{"InvalidCall", "setCallback.connect function should be called"}));
        QVERIFY(!m_keyboard->isVisible());
        QCOMPARE(appEval("skExt.keyboard.copyAttrOfCaller(document.getElementById('f'))").toStringList(),
                 (QStringList{"InvalidCall", "Caller object is not text field object"}));
    }

    // Every page shares the keyboard's objects: none may delete them for the others.
    void aPageCannotDeleteTheKeyboardsObjects()
    {
        QVERIFY(launchForm("<input id=f><script>skExt.keyboard.setCallback.connect(function () {});</script>"));
        appEval("skExt.keyboard.deleteLater(); skExt.deleteLater()");
        QTest::qWait(50); // where a deferred delete would happen
        QVERIFY(m_keyboard->getJSHandler());
        QCOMPARE(appEval("skExt.keyboard.callOSKEntry('show', {value: 'x'})"), QVariant(true));
        QVERIFY(m_keyboard->isVisible());
    }

    // Pages of applications reach the keyboard page's own object too: none may put another page
    // where every application's typing goes, nor blank it.
    void aPageCannotReplaceTheKeyboardPage()
    {
        QVERIFY(launchForm("<input id=f>"));
        const QUrl keyboardUrl = m_keyboard->url();
        const QString elsewhere = m_env->writeDeviceFile("/applications/fake-keyboard.html", "<body>fake</body>");
        const QString nextFolder = QFileInfo(keyboardUrl.toLocalFile()).absolutePath() + "/../apps/notes.html";
        for (const QString& target : {QUrl::fromLocalFile(elsewhere).toString(), QString("about:blank"),
                                      QUrl::fromLocalFile(nextFolder).toString(), QString("http://127.0.0.1:1/")}) {
            appEval(QString("skExt.loadPage('%1')").arg(target));
            appEval("skExt.unloadPage()");
            QTest::qWait(50);
            QCOMPARE(m_keyboard->url(), keyboardUrl);
            QCOMPARE(keyboardEval("typeof onShowSoftwareKeyboard").toString(), QString("function"));
        }
        // The keyboard page itself may still reload.
        QSignalSpy loaded(m_keyboard, &QWebView::loadFinished);
        keyboardEval("location.reload()");
        QVERIFY(loaded.wait(20000));
        QCOMPARE(m_keyboard->url(), keyboardUrl);
    }

    void scriptOpenedKeyboardAnswersThroughHide()
    {
        LauncherWindow* window = launchForm(
            "<input id=f><script>var got = [];"
            "skExt.keyboard.setCallback.connect(function (a, v) { got.push(a + ':' + (v && v.value)); });"
            "</script>");
        QVERIFY(window);
        KeyRecorder recorder(window->getView());
        QCOMPARE(appEval("skExt.keyboard.callOSKEntry('show', {value: 'start', maxlength: 16})"), QVariant(true));
        QVERIFY(m_keyboard->isVisible());
        QCOMPARE(m_keyboard->getCallerType(), int(orlixSoftwareKeyboard::CAL_JAVASCRIPT));
        QCOMPARE(keyboardEval("field.value").toString(), QString("start"));
        QCOMPARE(appEval("skExt.keyboard.callAppEntry('isVisible')"), QVariant(true));
        QTest::keyClick(m_keyboard, Qt::Key_Down);
        QTest::keyClick(m_keyboard, Qt::Key_Return);
        keyboardEval("press('OK')");
        QVERIFY(!m_keyboard->isVisible());
        QCOMPARE(appEval("got.join(',')").toString(), QString("hide:startq"));
        QTest::qWait(50);
        QCOMPARE(recorder.events, QStringList());
        QCOMPARE(appEval("document.getElementById('f').value").toString(), QString());
    }

    void answerAfterTheAskingWindowClosed()
    {
        QPointer<LauncherWindow> window = launchForm(
            "<input id=f><script>skExt.keyboard.setCallback.connect(function (a, v) { document.title = a; });"
            "</script>");
        QVERIFY(window);
        appEval("skExt.keyboard.callOSKEntry('show', {value: 'x'})");
        QVERIFY(m_keyboard->isVisible());
        m_manager->onForceExitAllApps();
        QTRY_VERIFY(!window);
        keyboardEval("press('OK')"); // the answer has nobody left to reach
        QVERIFY(!m_keyboard->isVisible());
    }

    void secondShowAndTablet()
    {
        LauncherWindow* window = launchForm("<input id=f><input id=g>");
        QVERIFY(window);
        m_keyboard->onTabletNotify(true);
        QTest::keyClick(window->getView(), Qt::Key_Return);
        QVERIFY(!m_keyboard->isVisible());
        m_keyboard->onTabletNotify(false);
        QTest::keyClick(window->getView(), Qt::Key_Return);
        QVERIFY(m_keyboard->isVisible());
        QLineEdit other;
        QMetaObject::invokeMethod(m_manager, "showSoftwareKeyboard", Q_ARG(QWidget*, &other),
                                  Q_ARG(QWebElement, QWebElement()));
        QCOMPARE(m_keyboard->targetWidget(), window->getView());
        QCOMPARE(m_keyboard->focusedElement().attribute("id"), QString("f"));
        m_keyboard->onTabletNotify(true);
        QVERIFY(!m_keyboard->isVisible());
    }

    void reqCloseIsCaseSensitive()
    {
        LauncherWindow* window = launchForm("<input id=f>");
        QVERIFY(window);
        QTest::keyClick(window->getView(), Qt::Key_Return);
        m_manager->handleOskCommand("REQCLOSE");
        QVERIFY(m_keyboard->isVisible());
        m_manager->handleOskCommand("reqClose");
        QVERIFY(!m_keyboard->isVisible());
    }

    // Last: it reloads the keyboard page.
    void reloadingThePageDropsTheConnections()
    {
        LauncherWindow* window = launchForm(
            "<input id=f><script>skExt.keyboard.setCallback.connect(function () {});</script>");
        QVERIFY(window);
        KeyRecorder recorder(window->getView());
        QTest::keyClick(window->getView(), Qt::Key_Return);
        QSignalSpy loaded(m_keyboard, &QWebView::loadFinished);
        m_keyboard->reload();
        QVERIFY(loaded.wait(20000));
        QVERIFY(m_keyboard->isVisible());
        recorder.events.clear();
        keyboardEval("type('z')");
        QTest::qWait(50);
        QCOMPARE(recorder.events, QStringList()); // the key link waits for the next opening
        QCOMPARE(appEval("skExt.keyboard.callOSKEntry('x')").toStringList().value(0), QString("InvalidCall"));
        m_keyboard->hideSoftwareKeyboard();
        QTest::keyClick(window->getView(), Qt::Key_Return);
        keyboardEval("type('z')");
        QTRY_COMPARE(appEval("document.getElementById('f').value").toString(), QString("z"));
    }

private:
    // The form application showing html, its first field focused; null on failure.
    LauncherWindow* launchForm(const QString& html)
    {
        const QString page = m_env->writeDeviceFile(QString("/applications/form%1.html").arg(++m_pages),
                                                    ("<!DOCTYPE html><body>" + html + "</body>").toUtf8());
        const QString url = QUrl::fromLocalFile(page).toString();
        m_manager->doStartApp("FORM", url);
        if (orlixWebManager::windowList().size() != 1)
            return nullptr;
        m_window = orlixWebManager::windowList().first();
        QWebFrame* frame = m_window->page()->mainFrame();
        const char focus[] = "var f = document.getElementById('f'); f && f.focus(); document.activeElement === f";
        if (!QTest::qWaitFor([&] { return frame->evaluateJavaScript(focus).toBool(); }, 20000))
            return nullptr;
        if (!QTest::qWaitForWindowActive(m_window))
            return nullptr;
        return m_window;
    }

    QVariant appEval(const QString& script) const
    {
        return m_window->page()->mainFrame()->evaluateJavaScript(script);
    }

    QVariant keyboardEval(const QString& script) const
    {
        return m_keyboard->page()->mainFrame()->evaluateJavaScript(script);
    }

    QScopedPointer<TestEnvironment> m_env;
    WindowOptions m_base;
    orlixWebManager* m_manager = nullptr;
    orlixSoftwareKeyboard* m_keyboard = nullptr;
    QPointer<LauncherWindow> m_window;
    int m_pages = 0;
};

QTEST_MAIN(tst_KeyboardEntry)
#include "tst_keyboardentry.moc"
