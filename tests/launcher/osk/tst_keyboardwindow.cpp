// The keyboard window and its bridge on their own: geometry from the environment and the
// resolution policy, the bridge's command table and answers, the tablet and the mouse rule.
#include "ext/orlixext.h"
#include "ext/orlixextfactoryconcrete.h"
#include "osk/keyboardresolutionpolicy.h"
#include "osk/orlixsoftwarekeyboard.h"
#include "osk/orlixsoftwarekeyboardjs.h"
#include "testenvironment.h"
#include "utilities.h"

#include <QLineEdit>
#include <QtTest>

namespace {

// Plays the manager's part as the keyboard's resolution policy. Its fixed 1920x1080 differs from
// the 1280x720 that two rows of geometryWithResolutionChange start with, so those rows show that
// an opening takes the policy's size and drops the one from the environment.
class ResolutionOwner : public QObject, public KeyboardResolutionPolicy {
public:
    bool applyChangeResolution() override { return true; }
    int getResolutionWidth() override { return 1920; }
    int getResolutionHeight() override { return 1080; }
};

// A null array removes the variable and anything else sets it, so a row can tell an unset variable
// from one that holds useless text.
void setResolutionEnvironment(const QByteArray& width, const QByteArray& height)
{
    width.isNull() ? qunsetenv("WEB_RESOLUTION_WIDTH") : qputenv("WEB_RESOLUTION_WIDTH", width);
    height.isNull() ? qunsetenv("WEB_RESOLUTION_HEIGHT") : qputenv("WEB_RESOLUTION_HEIGHT", height);
}

// Writes type, key, modifiers, text and count, with key and modifiers in hexadecimal without a
// prefix: pressing Ctrl+End reads "press 1000011 4000000 '' 1". A whole sequence can then be
// compared as a list of strings.
QString describe(const QKeyEvent& event)
{
    return QString("%1 %2 %3 '%4' %5")
        .arg(event.type() == QEvent::KeyPress ? "press" : "release")
        .arg(event.key(), 0, 16)
        .arg(int(event.modifiers()), 0, 16)
        .arg(event.text())
        .arg(event.count());
}

// The keyboard with its page load behind it, so that the load's start, which drops every
// connection of the bridge, does not drop the test's own.
bool loadPage(orlixSoftwareKeyboard& keyboard)
{
    // The spy exists before the load starts, so an end that arrives inside preloadSoftwareKeyboard
    // is counted and the wait is skipped. Only the arrival of the signal matters, not its success
    // flag, so a load that fails returns true as well.
    QSignalSpy finished(&keyboard, &QWebView::loadFinished);
    keyboard.preloadSoftwareKeyboard();
    return finished.count() > 0 || finished.wait(10000);
}

} // namespace

// Each test builds its own keyboard, so no caller or connection carries over from another. What
// the tests do share is the process, with its environment variables and its cursor, and these have
// to be put back.
class tst_KeyboardWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_env.reset(new TestEnvironment("[SETTINGS]\n"));
        registerOrlixExtFactory(getOrlixExtFactoryConcrete());
    }

    // Runs after each test function and each data row, so the variables of a geometry row cannot
    // decide the size of a keyboard built by a later test.
    void cleanup() { setResolutionEnvironment(QByteArray(), QByteArray()); }

    void geometryWithoutResolutionChange_data()
    {
        QTest::addColumn<QByteArray>("width");
        QTest::addColumn<QByteArray>("height");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("place");
        // The usual place is 320,464; a smaller screen moves the keyboard up so no row is cut off.
        QTest::newRow("1920x1080") << QByteArray("1920") << QByteArray("1080") << QSize(960, 540) << QPoint(320, 464);
        // Half the width would be 640, but 680 is the least width in this table. At the usual 464
        // a height of 360 would end at 824, below the screen's 720, so the top moves up to 720 -
        // 360 = 360.
        QTest::newRow("1280x720") << QByteArray("1280") << QByteArray("720") << QSize(680, 360) << QPoint(320, 360);
        QTest::newRow("unset") << QByteArray() << QByteArray() << QSize(680, 384) << QPoint(320, 384);
        // Text that is not a number counts like an unset variable, so this row and the one before
        // expect the same result.
        QTest::newRow("not numbers") << QByteArray("wide") << QByteArray("tall") << QSize(680, 384) << QPoint(320, 384);
        // Half of 400 is 200, but 256 is expected, and 400 - 256 puts the top at 144. The width
        // just fits: 320 + 680 = 1000.
        QTest::newRow("small") << QByteArray("1000") << QByteArray("400") << QSize(680, 256) << QPoint(320, 144);
        // A width of 680 does not fit on 600 at all, so the left edge is held at 0 and does not
        // become 600 - 680 = -80.
        QTest::newRow("narrow") << QByteArray("600") << QByteArray("1080") << QSize(680, 540) << QPoint(0, 464);
    }

    void geometryWithoutResolutionChange()
    {
        QFETCH(QByteArray, width);
        QFETCH(QByteArray, height);
        QFETCH(QSize, size);
        QFETCH(QPoint, place);
        // The variables must be in place before the constructor runs, since the size is checked as
        // soon as it returns.
        setResolutionEnvironment(width, height);
        orlixSoftwareKeyboard keyboard(nullptr);
        QCOMPARE(keyboard.size(), size);
        // Qt itself adds the Window flag to a widget without a parent, so it is masked out and the
        // frameless hint must be all that is left.
        QCOMPARE(keyboard.windowFlags() & ~Qt::Window, Qt::FramelessWindowHint);
        keyboard.showSoftwareKeyboard(nullptr);
        QCOMPARE(keyboard.geometry(), QRect(place, size));
        keyboard.hideSoftwareKeyboard();
        // Without a policy, hiding parks the window at its placeholder geometry, so the next
        // opening has to bring back both place and size.
        QCOMPARE(keyboard.geometry(), keyboard.placeholderGeometry());
        keyboard.showSoftwareKeyboard(nullptr); // the second opening keeps the first place and size
        QCOMPARE(keyboard.geometry(), QRect(place, size));
        keyboard.hideSoftwareKeyboard();
    }

    void geometryWithResolutionChange_data()
    {
        QTest::addColumn<QByteArray>("width");
        QTest::addColumn<QSize>("size");
        QTest::newRow("raised to 1280x720") << QByteArray("1024") << QSize(1280, 720);
        QTest::newRow("unset") << QByteArray() << QSize(1280, 720);
        QTest::newRow("1920x1080") << QByteArray("1920") << QSize(1920, 1080);
    }

    void geometryWithResolutionChange()
    {
        QFETCH(QByteArray, width);
        QFETCH(QSize, size);
        // The height follows from the width: 1920 gets 1080, 1024 gets 600, and a null width gets
        // a null height, which leaves both variables unset.
        setResolutionEnvironment(width, width == "1920" ? QByteArray("1080") : QByteArray(width.isNull() ? nullptr : "600"));
        // Declared before the keyboard, so it is destroyed after it and the pointer stays valid
        // for the keyboard's whole life.
        ResolutionOwner owner;
        orlixSoftwareKeyboard keyboard(&owner);
        // Until the first opening the size comes from the environment, raised to at least
        // 1280x720, and the window sits at the origin, not at the usual 320,464.
        QCOMPARE(keyboard.geometry(), QRect(QPoint(0, 0), size));
        QCOMPARE(keyboard.property("_q_DirectFBWindowSCALE").toInt(), 1);
        keyboard.showSoftwareKeyboard(nullptr); // takes the manager's stored resolution
        QCOMPARE(keyboard.size(), QSize(1920, 1080));
        keyboard.hideSoftwareKeyboard();
    }

    void publishedConstants()
    {
        orlixSoftwareKeyboard keyboard(nullptr);
        // Page scripts reach the bridge by these object names, as the child "keyboard" of "skExt",
        // so renaming either object breaks skExt.keyboard in the pages.
        QObject* bridge = keyboard.getJSHandler()->findChild<QObject*>("keyboard");
        QCOMPARE(bridge, static_cast<QObject*>(keyboard.bridge()));
        QCOMPARE(keyboard.getJSHandler()->objectName(), QString("skExt"));
        // A property that does not exist would read as 0, and no value expected here is 0, so a
        // missing constant fails too.
        const QList<QPair<const char*, int>> constants{{"CAL_JAVASCRIPT", 1}, {"CAL_ELEM_TEXTAREA", 5},
                                                       {"RES_VALIDATE", 1}, {"RES_CANCEL", 2},
                                                       {"LYR_GUI_TOP", 1}, {"LYR_GUI_BOTTOM", 5}};
        for (const auto& constant : constants)
            QCOMPARE(bridge->property(constant.first).toInt(), constant.second);
    }

    void commandTable_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("InsertText a") << "InsertText" << "a"
                                      << QStringList{"press 41 0 'a' 1", "release 41 0 'a' 1"};
        // A single letter carries its key code, 41 for a. Longer text goes out as one press and
        // release with key 0 and its length as the count.
        QTest::newRow("InsertText abc") << "InsertText" << "abc"
                                        << QStringList{"press 0 0 'abc' 3", "release 0 0 'abc' 3"};
        QTest::newRow("insertnewline") << "insertnewline" << ""
                                       << QStringList{"press 0 0 '\n' 0", "release 0 0 '\n' 0"};
        QTest::newRow("InsertTab") << "InsertTab" << "" << QStringList{"press 0 0 '\t' 0", "release 0 0 '\t' 0"};
        QTest::newRow("BackwardDelete") << "BackwardDelete" << ""
                                        << QStringList{"press 1000003 0 '' 1", "release 1000003 0 '' 1"};
        QTest::newRow("Delete") << "DELETE" << "" << QStringList{"press 1000007 0 '' 1", "release 1000007 0 '' 1"};
        // Two strokes: Ctrl+End goes to the end of the text, then Ctrl+Shift+Home selects back to
        // its start. Ctrl is 4000000 and Shift 2000000, which together give 6000000.
        QTest::newRow("SelectAll") << "SelectAll" << ""
                                   << QStringList{"press 1000011 4000000 '' 1", "release 1000011 4000000 '' 1",
                                                  "press 1000010 6000000 '' 1", "release 1000010 6000000 '' 1"};
        QTest::newRow("unknown") << "Paste" << "x" << QStringList();
    }

    void commandTable()
    {
        QFETCH(QString, command);
        QFETCH(QString, value);
        QFETCH(QStringList, events);
        orlixSoftwareKeyboard keyboard(nullptr);
        QStringList sent;
        // No page is loaded in this test, so nothing drops the connection. The slot runs inside
        // command, so the list is complete when command returns.
        connect(keyboard.bridge(), &orlixSoftwareKeyboardJS::sendKey, this,
                [&sent](QKeyEvent event) { sent << describe(event); });
        keyboard.bridge()->command(command, value);
        QCOMPARE(sent, events);
    }

    void answersOfTheBridge()
    {
        orlixSoftwareKeyboard keyboard(nullptr);
        QVERIFY(loadPage(keyboard));
        orlixSoftwareKeyboardJS* bridge = keyboard.bridge();
        // These refusals appear only while nothing is connected to the bridge's signals, so they
        // must come before the connections below. A refused call returns a list with an error name
        // and a text in place of a plain answer.
        QCOMPARE(bridge->callAppEntry("show").toStringList(),
                 (QStringList{"InvalidCall", "entryPoint.connect of caller isn't defined"}));
        QCOMPARE(bridge->callOSKEntry("show").toStringList(),
                 (QStringList{"InvalidCall", "setCallback.connect function should be called"}));
        QVERIFY(!keyboard.isVisible());
        QCOMPARE(bridge->copyAttrOfCaller(QWebElement()).toStringList(),
                 (QStringList{"InvalidCall", "Caller object is not text field object"}));

        // Both signals fill one list, with "page:" marking entryPoint. It shows the crossing of
        // the two calls: callAppEntry comes out at setCallback, callOSKEntry at entryPoint.
        QList<QPair<QString, QVariant>> delivered;
        connect(bridge, &orlixSoftwareKeyboardJS::setCallback, this,
                [&](QString action, QVariant value) { delivered << qMakePair(action, value); });
        connect(bridge, &orlixSoftwareKeyboardJS::entryPoint, this,
                [&](QString action, QVariant value) { delivered << qMakePair("page:" + action, value); });
        // Questions such as isVisible and getCallerType are answered on the spot and not passed
        // on, so only three deliveries are counted at the end. An unknown action is passed on and
        // answered with true.
        QCOMPARE(bridge->callAppEntry("isVisible"), QVariant(false));
        QCOMPARE(bridge->callAppEntry("Whatever", 7), QVariant(true));
        QCOMPARE(bridge->callOSKEntry("SHOW", QVariantMap{{"value", "x"}}), QVariant(true));
        QVERIFY(keyboard.isVisible());
        QCOMPARE(keyboard.getCallerType(), int(orlixSoftwareKeyboard::CAL_JAVASCRIPT));
        QCOMPARE(bridge->callOSKEntry("getCallerType"), QVariant(1));
        QCOMPARE(bridge->callAppEntry("isVisible"), QVariant(true));
        bridge->command("InsertText", "q"); // a script caller gets no key events: nothing to check but no crash
        bridge->callAppEntry("hide", QVariantMap{{"result", 1}, {"value", "blue"}});
        QVERIFY(!keyboard.isVisible());
        QCOMPARE(delivered.size(), 3);
        QCOMPARE(delivered.at(0).first, QString("Whatever"));
        QCOMPARE(delivered.at(1).first, QString("page:SHOW"));
        QCOMPARE(delivered.at(2).first, QString("hide"));
        QCOMPARE(delivered.at(2).second.toMap().value("value").toString(), QString("blue"));
    }

    void nativeLineEditValidatesAndCancels()
    {
        orlixSoftwareKeyboard keyboard(nullptr);
        QVERIFY(loadPage(keyboard));
        QLineEdit edit("xyz");
        edit.setMaxLength(8);
        edit.show();
        QVariant shown;
        connect(keyboard.bridge(), &orlixSoftwareKeyboardJS::entryPoint, this,
                [&shown](QString, QVariant value) { shown = value; });
        keyboard.showSoftwareKeyboard(&edit);
        QCOMPARE(keyboard.getCallerType(), int(orlixSoftwareKeyboard::CAL_BROWSER_LINE));
        QCOMPARE(keyboard.callerWidget(), &edit);
        QCOMPARE(shown.toMap().value("value").toString(), QString("xyz"));
        QCOMPARE(shown.toMap().value("maxlength").toInt(), 8);
        QCOMPARE(shown.toMap().value("multi").toBool(), false);
        // Result 1 is RES_VALIDATE: the value replaces the whole text, so "xyz" becomes "abc". The
        // check after it retries, which leaves time for the text to arrive through the event loop.
        keyboard.bridge()->callAppEntry("hide", QVariantMap{{"result", 1}, {"value", "abc"}});
        QVERIFY(!keyboard.isVisible());
        QTRY_COMPARE(edit.text(), QString("abc"));

        keyboard.showSoftwareKeyboard(&edit);
        // Typed keys go into the field itself, so cancelling with result 2 ignores only the value
        // handed over and does not undo them: "abc" and "d" stay as "abcd".
        keyboard.bridge()->command("InsertText", "d");
        keyboard.bridge()->callAppEntry("hide", QVariantMap{{"result", 2}, {"value", "ignored"}});
        QTRY_COMPARE(edit.text(), QString("abcd"));
        QCOMPARE(keyboard.getCallerType(), int(orlixSoftwareKeyboard::CAL_NOT_SET));
        QVERIFY(!keyboard.targetWidget());
    }

    void tabletAndDestroyedTarget()
    {
        orlixSoftwareKeyboard keyboard(nullptr);
        // A reported tablet works both ways: it refuses an opening, and further down it closes a
        // keyboard that is already open.
        keyboard.onTabletNotify(true);
        keyboard.showSoftwareKeyboard(nullptr);
        QVERIFY(!keyboard.isVisible());
        keyboard.onTabletNotify(false);
        keyboard.showSoftwareKeyboard(nullptr);
        QVERIFY(keyboard.isVisible());
        keyboard.onTabletNotify(true);
        QVERIFY(!keyboard.isVisible());
        keyboard.onTabletNotify(false);

        // Created on the heap so that it can be deleted in the middle of a session, which must
        // close the keyboard and clear its caller.
        auto* edit = new QLineEdit;
        keyboard.showSoftwareKeyboard(edit);
        QVERIFY(keyboard.isVisible());
        delete edit;
        QVERIFY(!keyboard.isVisible());
        QVERIFY(!keyboard.callerWidget());
    }

    void secondShowChangesNothing()
    {
        orlixSoftwareKeyboard keyboard(nullptr);
        QLineEdit first;
        QLineEdit second;
        keyboard.showSoftwareKeyboard(&first);
        keyboard.showSoftwareKeyboard(&second);
        QCOMPARE(keyboard.targetWidget(), &first);
        QCOMPARE(keyboard.getCallerType(), int(orlixSoftwareKeyboard::CAL_BROWSER_LINE));
        // Ends the session while both fields still exist, as they are destroyed before the
        // keyboard.
        keyboard.hideSoftwareKeyboard();
    }

    // Calls eventFilter directly, so no real mouse is needed. By Qt's rule true swallows the event
    // and false lets it go on.
    void cursorAndMouseRule()
    {
        orlixSoftwareKeyboard keyboard(nullptr);
        setCursorVisible(false);
        keyboard.showSoftwareKeyboard(nullptr);
        QCOMPARE(QCursor::pos(), QPoint(1280, 720)); // out of the way in the corner
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QVERIFY(!keyboard.eventFilter(&keyboard, &move)); // the cursor comes back and the move goes on
        QVERIFY(getCursorVisible());
        keyboard.hideSoftwareKeyboard();
        QVERIFY(!getCursorVisible()); // the visibility from before the opening
        QCOMPARE(QCursor::pos(), QPoint(640, 360));
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QVERIFY(keyboard.eventFilter(&keyboard, &press)); // hidden keyboard, hidden cursor: swallowed
        // The visibility outlives this keyboard, so it is set back for whatever runs next.
        setCursorVisible(true);
    }

private:
    QScopedPointer<TestEnvironment> m_env;
};

QTEST_MAIN(tst_KeyboardWindow)
#include "tst_keyboardwindow.moc"
