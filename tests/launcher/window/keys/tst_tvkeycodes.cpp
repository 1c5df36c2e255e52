// The codes TV applications see in keydown and keyup for the remote's keys and the keys of PC
// keyboards and USB remotes, on both page kinds and both view kinds, with the real engine.
#include "shownwindow.h"
#include "testenvironment.h"
#include "toolkit/remotekeys.h"

#include <QtTest>

namespace {

// Every keydown and keyup the page sees, as "down:CODE" and "up:CODE".
const char kRecordKeys[] = "<script>window.keys = [];"
                           "['keydown', 'keyup'].forEach(function (type) {"
                           "  document.addEventListener(type, function (e) {"
                           "    keys.push(type.replace('key', '') + ':' + e.keyCode); }); });</script>";

// The two flags choose the page kind and the view kind independently. Closing on Exit is not
// switched on here; a test that wants it sets canExitKeyCloseWindow itself.
WindowOptions pageOptions(bool hbbtv, bool graphics)
{
    WindowOptions options;
    options.enableHbbtv = hbbtv;
    options.useGraphicsView = graphics;
    return options;
}

// A key as the input path delivers it: nativeVirtualKey carries what the window system put
// there (X11 gives key symbols), which the page must not mistake for a code of its own.
void pressAndRelease(QWidget* target, int key, Qt::KeyboardModifiers modifiers, quint32 nativeVirtualKey,
                     const QString& text)
{
    // The press goes before the release, the order in which the page's record is later compared.
    // The release is also the last use of target, which matters when that release closes the
    // window.
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, key, modifiers, 0, nativeVirtualKey, 0, text);
        // sendEvent delivers before it returns, so an event on the stack is enough.
        QApplication::sendEvent(target, &event);
    }
}

} // namespace

// One environment serves all rows, while each row opens a fresh window and so starts with an empty
// key record.
class tst_TvKeyCodes : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_env.reset(new TestEnvironment("[SETTINGS]\n")); }

    void pagesSeeTheCodesTvApplicationsUse_data()
    {
        QTest::addColumn<bool>("hbbtv");
        QTest::addColumn<bool>("graphics");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        // QFETCH must name the same type as the column. That is why the modifiers travel as int
        // and the native key as uint, and why the test turns the modifiers back into flags.
        QTest::addColumn<uint>("nativeVirtualKey");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        struct Case {
            const char* name;
            int key;
            Qt::KeyboardModifiers modifiers;
            quint32 nativeVirtualKey;
            const char* text;
            int code;
        };
        // The native values differ from the expected codes in most rows on purpose of the check:
        // the left arrow carries 0xff51 but must arrive as 37, and the letter carries 0x61, which
        // is 97, but must arrive as 65. In the "keyboard digit" row both are 51, so that row alone
        // would not show a native value leaking through.
        const QList<Case> cases = {
            {"Back", RemoteKeys::Back, Qt::NoModifier, 0, "", 461},
            {"red", RemoteKeys::Red, Qt::NoModifier, 0, "", 403},
            {"green", RemoteKeys::Green, Qt::NoModifier, 0, "", 404},
            {"yellow", RemoteKeys::Yellow, Qt::NoModifier, 0, "", 405},
            {"blue", RemoteKeys::Blue, Qt::NoModifier, 0, "", 406},
            {"play", Qt::Key_MediaPlay, Qt::NoModifier, 0x1008ff14, "", 415},
            {"pause", Qt::Key_MediaPause, Qt::NoModifier, 0x1008ff31, "", 19},
            {"stop", Qt::Key_MediaStop, Qt::NoModifier, 0x1008ff15, "", 413},
            {"fast-forward", Qt::Key_AudioForward, Qt::NoModifier, 0x1008ff97, "", 417},
            {"rewind", Qt::Key_AudioRewind, Qt::NoModifier, 0x1008ff3e, "", 412},
            {"info", RemoteKeys::Info, Qt::NoModifier, 0, "", 457},
            {"channel up", RemoteKeys::ChannelUp, Qt::NoModifier, 0, "", 427},
            {"channel down", RemoteKeys::ChannelDown, Qt::NoModifier, 0, "", 428},
            {"Exit", RemoteKeys::Exit, Qt::NoModifier, 0, "", 27},
            {"remote digit", Qt::Key_7, Qt::KeypadModifier, 0xffb7, "7", 55},
            {"keyboard digit", Qt::Key_3, Qt::NoModifier, 0x33, "3", 51},
            {"left arrow with its X11 symbol", Qt::Key_Left, Qt::NoModifier, 0xff51, "", 37},
            {"down arrow", Qt::Key_Down, Qt::NoModifier, 0, "", 40},
            {"OK", Qt::Key_Return, Qt::NoModifier, 0xff0d, "\r", 13},
            {"letter", Qt::Key_A, Qt::NoModifier, 0x61, "a", 65},
        };
        // Two page kinds, two view kinds and 20 keys make 80 rows, named for example "HbbTV page,
        // graphics view: red". The expected code does not depend on page or view.
        for (bool hbbtv : {false, true}) {
            for (bool graphics : {false, true}) {
                for (const Case& c : cases) {
                    QTest::addRow("%s page, %s view: %s", hbbtv ? "HbbTV" : "web", graphics ? "graphics" : "widget",
                                  c.name)
                        << hbbtv << graphics << c.key << int(c.modifiers) << uint(c.nativeVirtualKey)
                        << QString(c.text) << c.code;
                }
            }
        }
    }

    void pagesSeeTheCodesTvApplicationsUse()
    {
        QFETCH(bool, hbbtv);
        QFETCH(bool, graphics);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(uint, nativeVirtualKey);
        QFETCH(QString, text);
        QFETCH(int, code);
        ShownWindow window(pageOptions(hbbtv, graphics));
        // The recording script is part of the page, so its listeners are in place before show()
        // returns and the first key is sent.
        QVERIFY(window.show(QString("<html><body>%1</body></html>").arg(kRecordKeys)));
        pressAndRelease(window.keyTarget(), key, Qt::KeyboardModifiers(modifiers), nativeVirtualKey, text);
        const QString down = QString("down:%1").arg(code);
        const QString up = QString("up:%1").arg(code);
        // Comparing the whole record catches more than a wrong code: red must give exactly
        // "down:403 up:403", so a missing, repeated or additional event fails too. The Exit row
        // also needs the window to stay open, as the record is read from its page.
        QTRY_COMPARE(window.eval("keys.join(' ')").toString(), down + " " + up);
    }

    // The launcher's own keys keep their meaning: Exit still closes where the application allows it.
    void exitStillClosesTheWindow()
    {
        WindowOptions options = pageOptions(true, false);
        // The same key that the table expects to reach the page as 27 must close the window once
        // this option is on.
        options.canExitKeyCloseWindow = true;
        ShownWindow window(options);
        QVERIFY(window.show(QString("<html><body>%1</body></html>").arg(kRecordKeys)));
        pressAndRelease(window.keyTarget(), RemoteKeys::Exit, Qt::NoModifier, 0, QString());
        // Waits because the window is deleted through the event loop, after the release has been
        // handled.
        QTRY_VERIFY(!window.isAlive());
    }

private:
    QScopedPointer<TestEnvironment> m_env;
};

QTEST_MAIN(tst_TvKeyCodes)
#include "tst_tvkeycodes.moc"
