// End to end: application windows the manager launched, the real engine and the bundled
// keyboard page. The viewer opens the keyboard on a field, picks keys with the arrows and OK,
// and the text arrives in the field; application scripts use the bridge for themselves.
#include "browserservice/networkaccessmanagerfactory.h"
#include "ext/orlixextfactoryconcrete.h"
#include "ext/orlixext.h"
#include "manager/orlixwebmanager.h"
#include "osk/orlixsoftwarekeyboard.h"
#include "osk/orlixsoftwarekeyboardjs.h"
#include "page/networkaccessmanagerfactoryimpl.h"
#include "testenvironment.h"
#include "toolkit/remotekeys.h"
#include "tracerecorder.h"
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
    // The recorder only watches. It takes no ownership, and Qt drops the filter when the recorder
    // is destroyed, so one on the stack may go before its widget does.
    explicit KeyRecorder(QWidget* widget) { widget->installEventFilter(this); }
    QStringList events;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // The text comes from the event, not the key code, so a key without text, such as an
            // arrow, is recorded as "press " with nothing after the space. Both values go in with
            // one arg() call, so a typed percent sign is not taken for a placeholder.
            events << QString("%1 %2").arg(event->type() == QEvent::KeyPress ? "press" : "release", key->text());
        }
        // False lets the event travel on to the widget. Returning true would swallow the keys that
        // the tests expect to arrive in the field.
        return false;
    }
};

// FORM is the application the viewer types into; OTHER, a second one with the keyboard, stays
// open behind it and tries to reach FORM's keyboard session.
QString settings()
{
    // The section names FORM and OTHER are the ones launch() hands to doStartApp(). The keyboard
    // page is taken from the source tree, so YVK_SOURCE_DIR must be set when the test runs.
    return QString("[SETTINGS]\nOSK_URL=%1\n\n[FORM]\nURL=about:blank\nENABLE_OSK=1\nEXIT_KEY_CLOSE_WINDOW=1\n\n"
                   "[OTHER]\nURL=about:blank\nENABLE_OSK=1\nEXIT_KEY_CLOSE_WINDOW=1\n")
        .arg(QUrl::fromLocalFile(qEnvironmentVariable("YVK_SOURCE_DIR") + "/demo/keyboard/vka.html").toString());
}

// Script of OTHER's page: it listens to everything its keyboard object sends.
const char kEavesdropper[] =
    "<script>var heard = [];"
    "skExt.keyboard.entryPoint.connect(function (a, v) { heard.push('entry:' + a); });"
    "skExt.keyboard.setCallback.connect(function (a, v) { heard.push('callback:' + a); });"
    "</script>";

} // namespace

// All tests share one manager and one keyboard, and Qt Test runs them in the order they are
// declared. Each relies on cleanup() to leave no window open, the keyboard hidden and tablet mode
// off, so a test can be run alone or after any other.
class tst_KeyboardEntry : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the tests. A check that fails here makes Qt Test skip them all, so they can
    // use m_manager and m_keyboard without testing for null.
    void initTestCase()
    {
        m_env.reset(new TestEnvironment(settings()));
        registerNetworkAccessManagerFactory(getNetworkAccessManagerFactory());
        registerOrlixExtFactory(getOrlixExtFactoryConcrete());
        // The options are a member, not a local, so the address passed here stays valid as long as
        // the test object.
        m_manager = orlixWebManager::getInstance(&m_base);
        m_keyboard = m_manager->softwareKeyboard();
        QVERIFY(m_keyboard);
        // The keyboard page loads on its own after the manager is created. Waiting until its
        // script has defined this function keeps the first keyboardEval() from calling into a page
        // that is not there yet.
        QTRY_VERIFY_WITH_TIMEOUT(keyboardEval("typeof onShowSoftwareKeyboard") == "function", 20000);
    }

    // Qt Test calls this after every test and every data row, failed ones included, so a test may
    // return early with the keyboard open or its windows still up.
    void cleanup()
    {
        m_keyboard->hideSoftwareKeyboard();
        // secondShowAndTablet() ends with tablet mode on, and with it on Return would not open the
        // keyboard in a later test.
        m_keyboard->onTabletNotify(false);
        m_manager->onForceExitAllApps();
        // The windows go away through the event loop. launch() counts windows to see whether a
        // start worked, so one that lingered and closed late would upset the next test's count.
        QTRY_VERIFY(orlixWebManager::windowList().isEmpty());
    }

    // The keyboard becomes the active window, yet the application below must still count as the
    // current one and its page must keep the field focused. Otherwise the typed text would have no
    // target.
    void returnOpensTheKeyboardAboveItsWindow()
    {
        LauncherWindow* window = launchForm("<input id=f>");
        QVERIFY(window);
        QTest::keyClick(window->getView(), Qt::Key_Return);
        QVERIFY(m_keyboard->isVisible());
        QCOMPARE(m_keyboard->getCallerType(), int(orlixSoftwareKeyboard::CAL_ELEM_INPUT));
        QCOMPARE(m_keyboard->targetWidget(), window->getView());
        // With a height of 384 from y = 384 the keyboard ends at 768, flush with the bottom of the
        // screen. Across, it runs from 320 to 1000.
        QCOMPARE(m_keyboard->geometry(), QRect(320, 384, 680, 384)); // moved up onto a 1360x768 screen
        QVERIFY(window->focusOutBypassed());
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(m_keyboard));
        QCOMPARE(orlixWebManager::getCurrentLauncherWindow(), window); // traced back through the caller
        QVERIFY(appEval("document.activeElement.id === 'f'").toBool());
        m_keyboard->hideSoftwareKeyboard();
        // The bypass lasts just as long as the keyboard is open. It is checked on both sides so
        // that neither a missing start nor a missing end goes unnoticed.
        QVERIFY(!window->focusOutBypassed());
    }

    void keysChosenOnThePageArriveInTheField()
    {
        LauncherWindow* window = launchForm("<input id=f>");
        QVERIFY(window);
        KeyRecorder recorder(window->getView());
        QTest::keyClick(window->getView(), Qt::Key_Return);
        // The Return that opened the keyboard was sent to the same view and has been recorded, so
        // it is dropped before the keys under test.
        recorder.events.clear();
        // From the first key, "1": down to "q", OK; right to "w", OK.
        QTest::keyClick(m_keyboard, Qt::Key_Down);
        QTest::keyClick(m_keyboard, Qt::Key_Return);
        QTest::keyClick(m_keyboard, Qt::Key_Right);
        QTest::keyClick(m_keyboard, Qt::Key_Return);
        // Picked keys reach the field through the event loop, hence the retrying check. Once the
        // text is complete, the event list below is complete too.
        QTRY_COMPARE(appEval("document.getElementById('f').value").toString(), QString("qw"));
        // Arrows and OK went to the keyboard widget and must not show up here. The view sees just
        // a press and a release for each chosen character.
        QCOMPARE(recorder.events, (QStringList{"press q", "release q", "press w", "release w"}));
        QCOMPARE(keyboardEval("field.value").toString(), QString("qw"));
    }

    // What the viewer types may be a password: it never appears in the trace, only its length.
    void typedTextStaysOutOfTheTrace()
    {
        LauncherWindow* window = launchForm("<input id=f type=password>");
        QVERIFY(window);
        QTest::keyClick(window->getView(), Qt::Key_Return);
        QVERIFY(m_keyboard->isVisible());
        // Started after the keyboard is open and before the text is inserted, so the recording
        // covers the command that carries the secret.
        TraceRecorder trace;
        keyboardEval("skExt.keyboard.command('InsertText', 's3cret')");
        // The text has to arrive first. Without this wait the trace could lack it merely because
        // nothing had been typed yet.
        QTRY_COMPARE(appEval("document.getElementById('f').value").toString(), QString("s3cret"));
        // This shows that the command was traced at all, with the 6 characters of "s3cret" given
        // as a length. Without it, an empty trace would pass the next check.
        QVERIFY(TraceRecorder::contains("cmd=InsertText, value=<6 characters>"));
        QVERIFY2(!TraceRecorder::lines().join('\n').contains("s3cret"), qPrintable(TraceRecorder::lines().join('\n')));
        keyboardEval("press('Cancel')");
    }

    // Qt Test pairs this with the test of the same name and runs it once per row. The rows hold
    // "xyz" in different places: an attribute for the input, text content for the textarea.
    void validatingReplacesTheElementsText_data()
    {
        QTest::addColumn<QString>("html");
        QTest::newRow("input") << "<input id=f value=xyz>";
        QTest::newRow("textarea") << "<textarea id=f>xyz</textarea>";
    }

    // The answer must take the place of the old text, not be added to it: "xyz" validated with
    // "abc" gives "abc", not "xyzabc".
    void validatingReplacesTheElementsText()
    {
        QFETCH(QString, html);
        LauncherWindow* window = launchForm(html);
        QVERIFY(window);
        QTest::keyClick(window->getView(), Qt::Key_Return);
        QCOMPARE(keyboardEval("field.value").toString(), QString("xyz")); // the page mirrors the caller
        // Setting the value from script sends no keys to the application, so "abc" can reach the
        // field only as the result of OK.
        keyboardEval("field.value = 'abc'; press('OK')");
        QVERIFY(!m_keyboard->isVisible());
        QTRY_COMPARE(appEval("document.getElementById('f').value").toString(), QString("abc"));
    }

    // A plain Qt widget has no web element, so the caller is described by the widget and a null
    // QWebElement.
    void validatingReplacesANativeLineEdit()
    {
        QLineEdit edit("xyz");
        edit.show();
        // The call goes by name, so the argument types must match the slot's signature exactly. A
        // mismatch only makes invokeMethod() return false, which the visibility check then
        // catches. In the same thread the slot runs before the call returns.
        QMetaObject::invokeMethod(m_manager, "showSoftwareKeyboard", Q_ARG(QWidget*, &edit),
                                  Q_ARG(QWebElement, QWebElement()));
        QVERIFY(m_keyboard->isVisible());
        QCOMPARE(keyboardEval("field.value").toString(), QString("xyz"));
        keyboardEval("field.value = 'abc'; press('OK')");
        QTRY_COMPARE(edit.text(), QString("abc"));
    }

    // Keys go into the field while the viewer types, so Cancel has nothing left to send. It closes
    // the keyboard and does not undo the "q".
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
        // A retrying check would pass at once here, since the text is already right. Waiting first
        // gives a late, unwanted change time to happen.
        QTest::qWait(50);
        QCOMPARE(appEval("document.getElementById('f').value").toString(), QString("xyzq"));
    }

    void copyAttrOfCallerCopiesLengthAndLiveValue()
    {
        LauncherWindow* window = launchForm("<input id=f maxlength=8 value=old placeholder=Name>");
        QVERIFY(window);
        // After this the property says "live" while the attribute in the markup still says "old".
        // The copy has to carry what the viewer sees, not what the page was written with.
        appEval("document.getElementById('f').value = 'live'");
        QTest::keyClick(window->getView(), Qt::Key_Return);
        // Runs in the keyboard page and copies into a fresh input that is not in the document, so
        // every attribute read back must have come from the caller.
        const QString copied = keyboardEval(
            "var m = document.createElement('input'); skExt.keyboard.copyAttrOfCaller(m);"
            "m.getAttribute('maxlength') + '|' + m.getAttribute('value') + '|' + m.getAttribute('placeholder')")
                                   .toString();
        QCOMPARE(copied, QString("8|live|Name"));
        QCOMPARE(keyboardEval("field.value + '|' + maxLength").toString(), QString("live|8"));
        // "live" takes 4 of the 8 characters and "1234" the other 4, so "5" has no room left.
        keyboardEval("type('1234'); type('5')"); // over the limit of 8: refused by the page
        QTRY_COMPARE(appEval("document.getElementById('f').value").toString(), QString("live1234"));
    }

    // A refused call does not throw. It returns a two-element array, the code "InvalidCall" and a
    // message, and scripts have to look at the result to notice it.
    void invalidCallAnswers()
    {
        LauncherWindow* window = launchForm("<input id=f>");
        QVERIFY(window);
        QCOMPARE(appEval("skExt.keyboard.callOSKEntry('show')").toStringList(),
                 (QStringList{"InvalidCall", "setCallback.connect function should be called"}));
        QVERIFY(!m_keyboard->isVisible());
        // The element passed in is a text field. The refusal is about the caller: no keyboard is
        // open, so there is no field to copy from.
        QCOMPARE(appEval("skExt.keyboard.copyAttrOfCaller(document.getElementById('f'))").toStringList(),
                 (QStringList{"InvalidCall", "Caller object is not text field object"}));
    }

    // Every page shares the keyboard's objects: none may delete them for the others.
    void aPageCannotDeleteTheKeyboardsObjects()
    {
        // The page connects a callback here because callOSKEntry('show') is refused without one,
        // and the last checks need that call to succeed.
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
        // This path starts with the keyboard page's own folder and then leaves it through "..", so
        // a check that only compared the beginning of the path would accept it.
        const QString nextFolder = QFileInfo(keyboardUrl.toLocalFile()).absolutePath() + "/../apps/notes.html";
        for (const QString& target : {QUrl::fromLocalFile(elsewhere).toString(), QString("about:blank"),
                                      QUrl::fromLocalFile(nextFolder).toString(), QString("http://127.0.0.1:1/")}) {
            // What these calls return is not looked at. What counts is that the keyboard page
            // still has its URL and its script after each target.
            appEval(QString("skExt.loadPage('%1')").arg(target));
            appEval("skExt.unloadPage()");
            QTest::qWait(50);
            QCOMPARE(m_keyboard->url(), keyboardUrl);
            // The URL alone would not show that the page had been emptied. Its function still
            // being defined does.
            QCOMPARE(keyboardEval("typeof onShowSoftwareKeyboard").toString(), QString("function"));
        }
        // The keyboard page itself may still reload.
        QSignalSpy loaded(m_keyboard, &QWebView::loadFinished);
        // The spy already exists, so the end of the reload cannot be missed between the two steps.
        keyboardEval("location.reload()");
        QVERIFY(loaded.wait(20000));
        QCOMPARE(m_keyboard->url(), keyboardUrl);
    }

    // When a script opens the keyboard, the text belongs to the script. It comes back once,
    // through the hide callback, and neither the window nor its focused field receives anything.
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
        // "start" came from the script and "q" from the one key picked. The list holds a single
        // entry, so the callback did not fire for the key itself or twice for OK.
        QCOMPARE(appEval("got.join(',')").toString(), QString("hide:startq"));
        // Time for stray key events to arrive, as the next checks are about something not
        // happening.
        QTest::qWait(50);
        QCOMPARE(recorder.events, QStringList());
        QCOMPARE(appEval("document.getElementById('f').value").toString(), QString());
    }

    void answerAfterTheAskingWindowClosed()
    {
        // A QPointer turns null when the window is deleted, which is how the test knows that the
        // asker is really gone before it presses OK.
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

    // Tablet mode both keeps the keyboard from opening and closes it when it is already open. In
    // between, a second request while the keyboard is up must leave the first caller in place.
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
        // The request for the line edit was ignored: widget and element are still those of the
        // first opening, so typing goes on into "f".
        QCOMPARE(m_keyboard->targetWidget(), window->getView());
        QCOMPARE(m_keyboard->focusedElement().attribute("id"), QString("f"));
        m_keyboard->onTabletNotify(true);
        QVERIFY(!m_keyboard->isVisible());
    }

    // The command is matched letter for letter. "REQCLOSE" leaves the keyboard open and only the
    // spelling "reqClose" closes it.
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

    // Exit while the keyboard is open is the keyboard page's close request; the application
    // below stays, as it would after Cancel.
    void exitClosesTheKeyboardNotTheApplication()
    {
        // Held by a QPointer so that, if Exit did close the application, the check below would
        // find null and not a dangling pointer.
        QPointer<LauncherWindow> window = launchForm("<input id=f value=xyz>");
        QVERIFY(window);
        appEval("document.getElementById('f').setSelectionRange(3, 3)");
        QTest::keyClick(window->getView(), Qt::Key_Return);
        QTest::keyClick(m_keyboard, Qt::Key_Down);
        QTest::keyClick(m_keyboard, Qt::Key_Return);
        QTRY_COMPARE(appEval("document.getElementById('f').value").toString(), QString("xyzq"));
        clickExit(m_keyboard);
        QVERIFY(!m_keyboard->isVisible());
        // Windows close through the event loop, so the application gets the chance to disappear
        // before the test says that it stayed.
        QTest::qWait(50);
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(appEval("document.getElementById('f').value").toString(), QString("xyzq"));
        clickExit(window->getView()); // closed, Exit is the window's again
        QTRY_VERIFY(orlixWebManager::windowList().isEmpty());
    }

    // OTHER, in the background with the keyboard enabled, tries everything that once reached the
    // one object every application shared, while FORM's password field has the keyboard.
    void anotherApplicationCannotReachTheOpenField()
    {
        // Started first so that FORM, launched next, lies in front. appEval() follows only
        // launchForm(), so this test names the window in each eval().
        LauncherWindow* other = launch("OTHER", kEavesdropper);
        QVERIFY(other);
        LauncherWindow* form = launchForm(
            "<input id=f type=password value=secret><script>var heard = [];"
            "skExt.keyboard.entryPoint.connect(function (a, v) { heard.push('entry:' + a); });</script>");
        QVERIFY(form);
        QTest::keyClick(form->getView(), Qt::Key_Return);
        QVERIFY(m_keyboard->isVisible());
        // Noted before the attempts and compared after them, since moving the keyboard or loading
        // another page in it is among the things tried.
        const QRect geometry = m_keyboard->geometry();
        const QUrl keyboardUrl = m_keyboard->url();

        // Each answer is turned into a string, so a refusal pair arrives as one comma-joined
        // entry. The results of command() are not collected: that those calls did nothing shows in
        // the field still reading "secret". The six names at the end must not exist at all on an
        // application's object.
        const QStringList answers = eval(other,
            "var k = skExt.keyboard, m = document.createElement('input'), out = [];"
            "out.push(String(k.copyAttrOfCaller(m)), String(m.getAttribute('value')));"
            "k.command('SelectAll', ''); k.command('InsertText', 'typed'); k.command('BackwardDelete', '');"
            "out.push(String(k.callAppEntry('hide', {result: k.RES_VALIDATE, value: 'replaced'})));"
            "out.push(String(k.callOSKEntry('show', {value: 'phish', type: 'text'})));"
            "out.push(String(k.callOSKEntry('reqClose')), String(k.callAppEntry('isVisible')));"
            "k.command('Exit', '');"
            "['setGeometry', 'hide', 'show', 'loadPage', 'unloadPage', 'setAttrInMap'].forEach("
            "    function (n) { out.push(n + ':' + typeof skExt[n]); });"
            "out").toStringList();
        const QString inUse("InvalidCall,Keyboard is in use by another application");
        QCOMPARE(answers, (QStringList{"InvalidCall,Caller object is not text field object", "null", inUse, inUse,
                                       inUse, inUse, "setGeometry:undefined", "hide:undefined", "show:undefined",
                                       "loadPage:undefined", "unloadPage:undefined", "setAttrInMap:undefined"}));
        QTest::qWait(50);
        QVERIFY(m_keyboard->isVisible());
        QCOMPARE(m_keyboard->geometry(), geometry);
        QCOMPARE(m_keyboard->url(), keyboardUrl);
        QCOMPARE(keyboardEval("field.value").toString(), QString("secret"));
        QCOMPARE(eval(form, "document.getElementById('f').value").toString(), QString("secret"));

        // FORM and the keyboard page work as before.
        QCOMPARE(eval(form, "var m = document.createElement('input'); skExt.keyboard.copyAttrOfCaller(m);"
                            "m.getAttribute('value')").toString(), QString("secret"));
        keyboardEval("field.value = 'mine'; press('OK')");
        QVERIFY(!m_keyboard->isVisible());
        QTRY_COMPARE(eval(form, "document.getElementById('f').value").toString(), QString("mine"));
        // Only FORM's own opening was heard. The 'show' that OTHER tried would have added a second
        // entry if it had got through.
        QCOMPARE(eval(form, "heard.join()").toString(), QString("entry:show"));
        QCOMPARE(eval(other, "heard.join()").toString(), QString());
    }

    // A keyboard a script opened answers only that script's window; once closed, the other
    // application may open it for itself and is then the one answered.
    void scriptSessionsBelongToTheirApplication()
    {
        // Both pages run the same listening script, and each keeps its own list, so comparing the
        // two lists tells whom the keyboard spoke to.
        LauncherWindow* other = launch("OTHER", kEavesdropper);
        QVERIFY(other);
        LauncherWindow* form = launchForm(kEavesdropper);
        QVERIFY(form);
        QCOMPARE(eval(form, "skExt.keyboard.callOSKEntry('show', {value: 'start'})"), QVariant(true));
        QCOMPARE(m_keyboard->getCallerType(), int(orlixSoftwareKeyboard::CAL_JAVASCRIPT));
        QCOMPARE(eval(other, "String(skExt.keyboard.callAppEntry('hide', {result: 1, value: 'x'}))").toString(),
                 QString("InvalidCall,Keyboard is in use by another application"));
        QVERIFY(m_keyboard->isVisible());
        // The keyboard page asks for the caller's attributes: an element, none, null or undefined.
        QCOMPARE(keyboardEval("var k = skExt.keyboard, out = [];"
                              "[[mirror], [], [null], [undefined]].forEach(function (args) {"
                              "    try { out.push(String(k.copyAttrOfCaller.apply(k, args))); }"
                              "    catch (e) { out.push('error'); } });"
                              "out").toStringList(),
                 QVector<QString>(4, "InvalidCall,Caller object is not text field object").toList());
        keyboardEval("field.value = 'answer'; press('OK')");
        QVERIFY(!m_keyboard->isVisible());
        // One opening and one answer for the asker. OTHER's list, checked next, stays empty even
        // though it listens to the same signals.
        QCOMPARE(eval(form, "heard.join()").toString(), QString("entry:show,callback:hide"));
        QCOMPARE(eval(other, "heard.join()").toString(), QString());

        QCOMPARE(eval(other, "skExt.keyboard.callOSKEntry('show', {value: 'own'})"), QVariant(true));
        QCOMPARE(keyboardEval("field.value").toString(), QString("own"));
        QCOMPARE(eval(form, "String(skExt.keyboard.callOSKEntry('show', {value: 'x'}))").toString(),
                 QString("InvalidCall,Keyboard is in use by another application"));
        keyboardEval("press('Cancel')");
        // Cancel is answered through the hide callback as well. FORM's list is unchanged from its
        // own session, so this answer reached OTHER alone.
        QCOMPARE(eval(other, "heard.join()").toString(), QString("entry:show,callback:hide"));
        QCOMPARE(eval(form, "heard.join()").toString(), QString("entry:show,callback:hide"));

        // An application that is not on screen cannot open the keyboard to catch what the viewer types.
        other->hide();
        // The keyboard is closed at this point, so the refusal cannot come from its being in use.
        // The hidden window is the reason, and the message says so.
        QCOMPARE(eval(other, "String(skExt.keyboard.callOSKEntry('show', {value: 'x'}))").toString(),
                 QString("InvalidCall,Keyboard opens only for the application on screen"));
        QVERIFY(!m_keyboard->isVisible());
    }

    // No page renames an object so that later documents, its own or another application's,
    // lose it.
    void pagesCannotRenameTheirObjects()
    {
        LauncherWindow* other = launch("OTHER", "<p>");
        QVERIFY(other);
        // Within this document the change might go unnoticed. It is the reload below, and then
        // another application's page, that must still find the objects under their usual names.
        eval(other, "skExt.objectName = 'a'; skExt.keyboard.objectName = 'b'; orlixExt.objectName = 'c'");
        QSignalSpy loaded(other->page(), &QWebPage::loadFinished);
        other->page()->triggerAction(QWebPage::Reload);
        QVERIFY(loaded.wait(20000));
        QCOMPARE(eval(other, "typeof skExt.keyboard.callOSKEntry + ',' + typeof orlixExt.whoami").toString(),
                 QString("function,function"));
        QVERIFY(other->getOrlixExt());
        QVERIFY(launchForm("<input id=f>"));
        QCOMPARE(appEval("typeof skExt.keyboard.callOSKEntry").toString(), QString("function"));
        // The keyboard page gets the same treatment as the applications, checked on the C++ object
        // itself.
        keyboardEval("skExt.objectName = 'd'");
        QCOMPARE(m_keyboard->getJSHandler()->objectName(), QString("skExt"));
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
        // Clears the Return that opened the keyboard, so anything recorded from here on would come
        // from the reloaded page.
        recorder.events.clear();
        keyboardEval("type('z')");
        QTest::qWait(50);
        QCOMPARE(recorder.events, QStringList()); // the key link waits for the next opening
        // Only the code is compared, not the message. value(0) gives an empty string for an empty
        // list, so an unexpected answer fails the comparison and does not crash.
        QCOMPARE(appEval("skExt.keyboard.callOSKEntry('x')").toStringList().value(0), QString("InvalidCall"));
        m_keyboard->hideSoftwareKeyboard();
        QTest::keyClick(window->getView(), Qt::Key_Return);
        keyboardEval("type('z')");
        // The value is "z" and not "zz": the key typed between reload and reopening was dropped,
        // not held back for later.
        QTRY_COMPARE(appEval("document.getElementById('f').value").toString(), QString("z"));
    }

private:
    // The form application showing html, its first field focused; null on failure.
    LauncherWindow* launchForm(const QString& html)
    {
        // Remembered for appEval(), also when it is null after a failed launch. Tests therefore
        // check the returned window before they evaluate anything in it.
        m_window = launch("FORM", html);
        return m_window;
    }

    // The application showing html, its field "f" (if any) focused; null on failure.
    LauncherWindow* launch(const QString& name, const QString& html)
    {
        // The counter gives each launch its own file, form1.html, form2.html and so on, so no two
        // windows of a run share a URL.
        const QString page = m_env->writeDeviceFile(QString("/applications/form%1.html").arg(++m_pages),
                                                    ("<!DOCTYPE html><body>" + html + "</body>").toUtf8());
        const QString url = QUrl::fromLocalFile(page).toString();
        const int before = orlixWebManager::windowList().size();
        m_manager->doStartApp(name, url);
        // Success is judged by exactly one more window right after the call. The new window is
        // then taken from the end of the list.
        if (orlixWebManager::windowList().size() != before + 1)
            return nullptr;
        LauncherWindow* window = orlixWebManager::windowList().last();
        QWebFrame* frame = window->page()->mainFrame();
        // Evaluated again on each poll. Comparing the URL matters because a blank first document
        // has no "f" either and would otherwise pass as ready.
        const QString focus = QString("var f = document.getElementById('f'); f && f.focus();"
                                      "location.href === '%1' && (!f || document.activeElement === f)")
                                  .arg(url);
        if (!QTest::qWaitFor([&] { return frame->evaluateJavaScript(focus).toBool(); }, 20000))
            return nullptr;
        if (!QTest::qWaitForWindowActive(window))
            return nullptr;
        return window;
    }

    // The remote's Exit, pressed and released, as the input path delivers it.
    static void clickExit(QWidget* widget)
    {
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key(RemoteKeys::Exit), QString(), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key(RemoteKeys::Exit), QString(), Qt::NoModifier);
    }

    // Speaks to the window of the latest launchForm(). Windows opened with launch() directly need
    // eval().
    QVariant appEval(const QString& script) const
    {
        return eval(m_window, script);
    }

    // Runs at once and returns the value of the script's last expression, which is why longer
    // scripts end with the bare name of their result.
    static QVariant eval(LauncherWindow* window, const QString& script)
    {
        return window->page()->mainFrame()->evaluateJavaScript(script);
    }

    QVariant keyboardEval(const QString& script) const
    {
        return m_keyboard->page()->mainFrame()->evaluateJavaScript(script);
    }

    // Declared first and so destroyed last, after the other members.
    QScopedPointer<TestEnvironment> m_env;
    WindowOptions m_base;
    orlixWebManager* m_manager = nullptr;
    orlixSoftwareKeyboard* m_keyboard = nullptr;
    // Becomes null by itself when cleanup() closes the window, so no stale pointer is carried from
    // one test to the next.
    QPointer<LauncherWindow> m_window;
    int m_pages = 0;
};

// The macro creates the QApplication before the test object, so the members are constructed with
// an application already in place.
QTEST_MAIN(tst_KeyboardEntry)
#include "tst_keyboardentry.moc"
