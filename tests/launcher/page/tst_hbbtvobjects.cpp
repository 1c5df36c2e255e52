// What an HbbTV application finds in its page: its documents served with the HbbTV types render,
// and the KeyEvent constants, the keyset and the OIPF objects are there before its own script
// runs. Real engine, launcher windows, a server on 127.0.0.1.
#include "httptestserver.h"
#include "pageprobe.h"
#include "testenvironment.h"
#include "toolkit/remotekeys.h"
#include "window/launcherwindow.h"

#include <QPointer>
#include <QSignalSpy>
#include <QWebFrame>
#include <QtTest>

namespace {

// An XML declaration is valid only at the very start of a document, so hbbtvDocument() puts this
// text before everything else.
const char kXhtmlPrologue[] = "<?xml version='1.0' encoding='utf-8' ?>\n"
                              "<!DOCTYPE html PUBLIC '-//HbbTV//1.1.1//EN' 'http://www.hbbtv.org/dtd/HbbTV-1.1.1.dtd'>\n";

// An HbbTV 1.x document: XHTML, with the objects an application declares.
QByteArray hbbtvDocument(const QByteArray& body)
{
    // The script in the head runs while the page is parsed and leaves two globals for the tests:
    // ranScript proves that scripts ran, and keys collects the code of every keydown. The //
    // before each CDATA marker lets one text suit both parsers: as XML the markers vanish and
    // leave empty comments, as text/html they are commented out.
    return QByteArray(kXhtmlPrologue) +
           "<html xmlns='http://www.w3.org/1999/xhtml'><head><title>app</title>"
           "<script type='text/javascript'>//<![CDATA[\n"
           "window.ranScript = true;\n"
           "window.keys = [];\n"
           "document.addEventListener('keydown', function (e) { keys.push(e.keyCode); }, false);\n"
           "//]]></script></head><body>"
           "<object id='appmgr' type='application/oipfApplicationManager'></object>"
           "<object id='config' type='application/oipfConfiguration'></object>"
           "<object id='caps' type='application/oipfCapabilities'></object>"
           "<object id='broadcast' type='video/broadcast'></object>" +
           body + "</body></html>";
}

// Builds a whole HTTP response by hand, so that a test can choose any Content-Type. Content-Length
// counts the bytes of the body, and the empty line after the headers must stay, since it separates
// them from the body.
QByteArray served(const QByteArray& contentType, const QByteArray& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: " + contentType + "\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

WindowOptions hbbtvOptions(bool hbbtv = true)
{
    WindowOptions options;
    options.appName = "HBBAPP";
    options.enableHbbtv = hbbtv;
    return options;
}

} // namespace

// Every test opens its own window with open() or directly, asks the page through eval() and leaves
// the window in m_window for cleanup(). The server and the environment are shared by all tests.
// The content type under test travels in the request path: typePath() writes it there and the
// responder reads it back.
class tst_HbbtvObjects : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_env.reset(new TestEnvironment("[SETTINGS]\n"));
        // The configuration object is expected to give these back: "ger" as both preferred
        // languages and "DEU" as countryId. They have to be set before the first window is opened.
        qputenv("lang", "ger");
        qputenv("country", "DEU");
        // Undoes typePath(): "/application_vnd.hbbtv.xhtml+xml~charset=utf-8" loses its slash,
        // then '_' becomes '/' and '~' becomes ';', which gives
        // "application/vnd.hbbtv.xhtml+xml;charset=utf-8". A bare "/" leaves nothing and is served
        // as text/html.
        m_server.setResponder([](const HttpRequest& request) {
            const QByteArray type = request.path.mid(1).toLatin1().replace('_', '/').replace('~', ';');
            return served(type.isEmpty() ? "text/html" : type, hbbtvDocument("<p id='p'>shown</p>"));
        });
    }

    // Runs after every test and data row, also after a failed one. If the window has already
    // deleted itself, the QPointer is null and the delete does nothing.
    void cleanup() { delete m_window.data(); }

    // Besides the plain types, the rows cover a type with a parameter and one in capitals: neither
    // may keep the document from being rendered.
    void documentsOfEveryHbbtvTypeRender_data()
    {
        QTest::addColumn<QString>("contentType");
        QTest::newRow("HbbTV") << "application/vnd.hbbtv.xhtml+xml";
        QTest::newRow("HbbTV with charset") << "application/vnd.hbbtv.xhtml+xml; charset=utf-8";
        QTest::newRow("HbbTV in capitals") << "Application/VND.HbbTV.XHTML+XML";
        QTest::newRow("CE-HTML") << "application/ce-html+xml";
        QTest::newRow("XHTML") << "application/xhtml+xml";
        QTest::newRow("HTML") << "text/html";
    }

    void documentsOfEveryHbbtvTypeRender()
    {
        QFETCH(QString, contentType);
        QVERIFY(open(typePath(contentType)));
        QCOMPARE(eval("window.ranScript === true").toBool(), true);
        QCOMPARE(eval("document.getElementById('p').textContent").toString(), QString("shown"));
        // text/html is left out because that row goes through the HTML parser, not the XML one.
        if (contentType != "text/html")
            QCOMPARE(eval("document.xmlVersion").toString(), QString("1.0")); // parsed as XML
    }

    // Only the HbbTV page renders them; an ordinary page treats such a document as a download,
    // and the log and the page's failure say which load failed and why.
    void ordinaryPagesDoNotRenderThemAndSaySo()
    {
        // The capture has to exist before the load starts, or the line about the failure would not
        // be in it.
        MessageCapture log;
        // Without options the window gets an ordinary page; open() passes options with enableHbbtv
        // set instead.
        m_window = new LauncherWindow(nullptr, nullptr);
        const QUrl url = m_server.url(typePath("application/vnd.hbbtv.xhtml+xml"));
        QSignalSpy finished(m_window->page(), &QWebPage::loadFinished);
        m_window->load(url.toString());
        QVERIFY(finished.wait(20000));
        QCOMPARE(finished.first().first().toBool(), false);
        // The script did not run, so ranScript is undefined, which reaches C++ as a null QVariant.
        QVERIFY(eval("window.ranScript").isNull());
        QVERIFY2(log.contains(QString("Load failed: %1 (WebKit error 102:").arg(url.toString())),
                 qPrintable(log.lines().join('\n')));
    }

    void keyEventConstantsAndObjectsExistBeforeTheApplicationRuns()
    {
        QVERIFY(open());
        // Each entry is one JavaScript expression that must be true. They use the helper functions
        // byId(), appmgr() and app(), which are defined in the page just before the loop.
        const QStringList checks = {
            "KeyEvent.VK_RED === 403 && KeyEvent.VK_GREEN === 404 && KeyEvent.VK_YELLOW === 405",
            "KeyEvent.VK_BLUE === 406 && KeyEvent.VK_BACK === 461 && KeyEvent.VK_ENTER === 13",
            "KeyEvent.VK_LEFT === 37 && KeyEvent.VK_UP === 38 && KeyEvent.VK_0 === 48 && KeyEvent.VK_9 === 57",
            "KeyEvent.VK_PLAY === 415 && KeyEvent.VK_PAUSE === 19 && KeyEvent.VK_STOP === 413",
            "KeyEvent.VK_FAST_FWD === 417 && KeyEvent.VK_REWIND === 412 && KeyEvent.VK_INFO === 457",
            "typeof appmgr().getOwnerApplication === 'function'",
            "app().privateData.keyset.maximumValue === 0x7ff && app().privateData.keyset.NAVIGATION === 0x10",
            "app().privateData.currentChannel === null && app().visible === true",
            "byId('config').configuration.preferredAudioLanguage === 'ger'",
            "byId('config').configuration.preferredSubtitleLanguage === 'ger'",
            "byId('config').configuration.countryId === 'DEU'",
            "byId('caps').hasCapability('OITF_HD_UIPROF') && !byId('caps').hasCapability('+PVR')",
            "byId('caps').xmlCapabilities.documentElement.nodeName === 'profilelist'",
            "byId('broadcast').playState === 0 && byId('broadcast').getChannelConfig().channelList.length === 0",
            "oipfObjectFactory.isObjectSupported('video/broadcast')",
            "oipfObjectFactory.createApplicationManagerObject().getOwnerApplication(document) === app()",
            // The objects come with their type: an <object> of another type has none of them.
            "document.createElement('object').getOwnerApplication === undefined",
            // What the set's bridge is reached by is gone before the application runs.
            "!('__hbbtvApplicationBridge' in window)",
        };
        // Functions declared in one evaluation become globals of the page, so the later
        // evaluations can call them.
        eval("function byId(id) { return document.getElementById(id); }"
             "function appmgr() { return byId('appmgr'); }"
             "function app() { return appmgr().getOwnerApplication(document); }");
        // The expressions are evaluated one at a time, so a failure names its own text. One that
        // throws yields an invalid QVariant, which counts as false and fails as well.
        for (const QString& check : checks)
            QVERIFY2(eval(check).toBool(), qPrintable(check));
    }

    // A desktop has no broadcast: binding reports the failure to the application's handlers.
    void broadcastVideoSaysItBindsToNothing()
    {
        QVERIFY(open());
        // Registers both ways of listening, the onPlayStateChange property and an event listener,
        // before binding. The handler takes state and error as arguments, the listener reads the
        // state from the event.
        eval("var b = document.getElementById('broadcast'); window.states = [];"
             "b.onPlayStateChange = function (state, error) { states.push('handler ' + state + ' ' + error); };"
             "b.addEventListener('PlayStateChange', function (e) { states.push('event ' + e.state); });"
             "window.bound = b.bindToCurrentChannel();");
        QVERIFY(eval("bound === null").toBool());
        // Polls, so the notifications may come after bindToCurrentChannel() has returned. The
        // joined text also fixes their order: first the handler with state 0 and error 100, then
        // the listener.
        QTRY_COMPARE(eval("states.join(', ')").toString(), QString("handler 0 100, event 0"));
    }

    void keysetDecidesWhichKeysArrive()
    {
        QVERIFY(open());
        QWidget* view = m_window->getView();
        // Until the application sets its keyset, every key arrives.
        press(view, RemoteKeys::Red);
        QTRY_COMPARE(eval("keys.join(' ')").toString(), QString("403"));

        // Emptying the array drops the 403 from the first press, so the next comparison sees only
        // keys pressed under the new keyset.
        eval("keys = []; document.getElementById('appmgr').getOwnerApplication(document)"
             ".privateData.keyset.setValue(0x10)"); // navigation only
        // With 0x10, Left (37) and Back (461) get through, while Red and Play are held back. Exit
        // is pressed last, so once its 27 is in the list a missing earlier key was held back and
        // is not merely late.
        for (int key : {RemoteKeys::Red, int(Qt::Key_Left), RemoteKeys::Back, int(Qt::Key_MediaPlay), RemoteKeys::Exit})
            press(view, key);
        // Exit belongs to no group: the application still sees it, to close itself.
        QTRY_COMPARE(eval("keys.join(' ')").toString(), QString("37 461 27"));

        // The value replaces the former one: 0x1 | 0x20 lets Red (403) and Play (415) through, and
        // Left, allowed a moment ago, is now held back.
        eval("keys = []; document.getElementById('appmgr').getOwnerApplication(document)"
             ".privateData.keyset.setValue(0x1 | 0x20)");
        for (int key : {RemoteKeys::Red, int(Qt::Key_Left), int(Qt::Key_MediaPlay)})
            press(view, key);
        QTRY_COMPARE(eval("keys.join(' ')").toString(), QString("403 415"));
    }

    void hiddenApplicationStillTakesItsKeys()
    {
        QVERIFY(open());
        eval("window.a = document.getElementById('appmgr').getOwnerApplication(document); a.hide();");
        QCOMPARE(eval("a.visible").toBool(), false);
        // Hiding shows as zero opacity on the root element. The view itself goes on receiving the
        // key sent below.
        QCOMPARE(eval("getComputedStyle(document.documentElement).opacity").toString(), QString("0"));
        press(m_window->getView(), RemoteKeys::Green);
        QTRY_COMPARE(eval("keys.join(' ')").toString(), QString("404"));
        eval("a.show()");
        QCOMPARE(eval("a.visible").toBool(), true);
        QCOMPARE(eval("getComputedStyle(document.documentElement).opacity").toString(), QString("1"));
    }

    void createApplicationTakesThisOnesPlace()
    {
        QVERIFY(open());
        // A javascript: URL is refused with null, and the page stays where it is, ready for the
        // real call that follows.
        QCOMPARE(eval("document.getElementById('appmgr').getOwnerApplication(document)"
                      ".createApplication('javascript:window.hijacked = 1') === null")
                     .toBool(),
                 true);
        // Made after open() has returned, so the signal it waits for belongs to the navigation and
        // not to the first load.
        QSignalSpy finished(m_window->page(), &QWebPage::loadFinished);
        // The relative address is resolved against the document, which lies at the root of the
        // server, so the path becomes /next; the query is not part of path().
        eval("document.getElementById('appmgr').getOwnerApplication(document).createApplication('next?x=1')");
        QVERIFY(finished.wait(20000));
        QCOMPARE(m_window->page()->mainFrame()->url().path(), QString("/next"));
        QCOMPARE(eval("window.ranScript === true && window.hijacked === undefined").toBool(), true);
    }

    // destroyApplication() ends the application as the Exit key would: its window goes, and the
    // crash checkpoint with it. The call returns first: the script is still running.
    void destroyApplicationClosesTheWindowAsExitWould()
    {
        QVERIFY(open());
        QSignalSpy checkpointRemoved(m_window.data(), &LauncherWindow::removeUrlCheckpoint);
        // The value of the script is its last expression, so 'returned' arrives only if the call
        // came back and the script ran on to its end.
        QCOMPARE(eval("document.getElementById('appmgr').getOwnerApplication(document).destroyApplication();"
                      "'returned'")
                     .toString(),
                 QString("returned"));
        // Still there right after the call; the window goes later, when QTRY_VERIFY runs the event
        // loop and the QPointer turns null.
        QVERIFY(m_window);
        QTRY_VERIFY(!m_window);
        // The spy keeps its own record, so it can be read after the window that sent the signal is
        // gone.
        QCOMPARE(checkpointRemoved.count(), 1);
    }

private:
    // Packs a content type into one path segment for the responder to unpack. Spaces are dropped,
    // and a type that itself held '_' or '~' would come back changed.
    static QString typePath(const QString& contentType)
    {
        return "/" + QString(contentType).replace('/', '_').replace(';', '~').remove(' ');
    }

    // Opens an HbbTV window on the path and returns false if the load fails or takes over 20
    // seconds. The window is shown and made active afterwards, so tests that send keys find it
    // ready.
    bool open(const QString& path = typePath("application/vnd.hbbtv.xhtml+xml"))
    {
        WindowOptions options = hbbtvOptions();
        // The options are a local variable, so the pointer handed over is valid only until open()
        // returns.
        m_window = new LauncherWindow(nullptr, &options);
        QSignalSpy finished(m_window->page(), &QWebPage::loadFinished);
        m_window->load(m_server.url(path).toString());
        if (!finished.wait(20000) || !finished.first().first().toBool())
            return false;
        m_window->show();
        m_window->activateWindow();
        return QTest::qWaitForWindowActive(m_window);
    }

    // Sends press and release straight to the widget, without the window system. sendEvent()
    // delivers before it returns and does not take the event over, so it can live on the stack.
    static void press(QWidget* target, int key)
    {
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, key, Qt::NoModifier);
            QApplication::sendEvent(target, &event);
        }
    }

    // Needs a living window: m_window must not be null here.
    QVariant eval(const QString& script) const { return m_window->page()->mainFrame()->evaluateJavaScript(script); }

    QScopedPointer<TestEnvironment> m_env;
    HttpTestServer m_server;
    QPointer<LauncherWindow> m_window;
};

QTEST_MAIN(tst_HbbtvObjects)
#include "tst_hbbtvobjects.moc"
