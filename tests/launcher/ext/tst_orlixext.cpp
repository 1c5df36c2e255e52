// The script extension object as application pages use it: page script in a real page calls the
// object and the test checks what the window, the frame, the media and the page's script saw.
#include "ext/orlixext.h"
#include "ext/orlixextfactoryconcrete.h"
#include "httptestserver.h"
#include "pageprobe.h"
#include "testenvironment.h"
#include "toolkit/webengineextensions.h"
#include "tracerecorder.h"
#include "window/launcherwindow.h"

#include <QWebElement>
#include <QWebFrame>
#include <QtTest>

#include <cmath>

namespace {

QByteArray page(const QByteArray& body)
{
    return HttpTestServer::htmlResponse("<html><head><title>t</title></head><body>" + body + "</body></html>");
}

// Two seconds of a 440 Hz tone, 8 kHz 16-bit mono PCM.
QByteArray wavResponse()
{
    // Two seconds at 8000 samples per second are 16000 samples, and at 2 bytes each the data part
    // has 32000 bytes.
    const int rate = 8000, samples = rate * 2;
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    // WAV files are little-endian, while QDataStream writes big-endian by default.
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    // This size counts all that follows it: 4 bytes for "WAVE", 24 for the format chunk, 8 for the
    // data chunk's header, together 36, and then the samples, so 32036.
    out << quint32(36 + samples * 2);
    out.writeRawData("WAVEfmt ", 8);
    // In order: format chunk size 16, PCM, one channel, 8000 samples per second, 16000 bytes per
    // second, 2 bytes per sample frame, 16 bits per sample.
    out << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(samples * 2);
    for (int i = 0; i < samples; ++i)
        out << qint16(8000 * std::sin(2 * M_PI * 440 * i / rate));
    return "HTTP/1.1 200 OK\r\nContent-Type: audio/wav\r\nConnection: close\r\nContent-Length: "
        + QByteArray::number(data.size()) + "\r\n\r\n" + data;
}

// Runs the script in the main frame and returns the value of its last expression. The call is
// synchronous, so its effects can be checked on the next line.
QVariant run(LauncherWindow* window, const QString& script)
{
    return window->page()->mainFrame()->evaluateJavaScript(script);
}

bool loadWindow(LauncherWindow* window, const QUrl& url)
{
    // The spy is set up before the load because a page such as about:blank can finish inside
    // load(). A failed load counts as finished too.
    QSignalSpy finished(window->page(), &QWebPage::loadFinished);
    window->load(url);
    return !finished.isEmpty() || finished.wait(20000);
}

} // namespace

class tst_OrlixExt : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The settings name each application's own page on m_server; the credential tests depend
        // on these URLs.
        m_env.reset(new TestEnvironment(QString("[SETTINGS]\n\n[PANDORA]\nURL=%1\n\n[NEWS]\nURL=%2\n")
                                            .arg(m_server.url("/pandora/").toString(), m_server.url("/news/").toString())));
        m_env->writeDeviceFile("/config/secure/Customer/pandora-credential", "s3cret-token");
        // Any address except a .wav file answers with a page that shows its own path in the
        // element "path", so a test can tell which page was loaded.
        m_server.setResponder([](const HttpRequest& request) {
            if (request.target.endsWith(".wav"))
                return wavResponse();
            return page("<p id=path>" + request.target + "</p>");
        });
        // A second server has its own port, which is enough to make its pages another origin.
        m_otherOrigin.setResponder([](const HttpRequest&) { return page("<p>elsewhere</p>"); });
        registerOrlixExtFactory(getOrlixExtFactoryConcrete());
    }

    void cleanup()
    {
        // m_window is a QPointer and becomes null when the window is deleted, so the delete here
        // and the one in openWindow() never hit the same window twice.
        delete m_window;
    }

    void everyDocumentOfTheWindowHasTheObject()
    {
        LauncherWindow* window = openWindow("NEWS", m_server.url("/news/"));
        QVERIFY(window->getOrlixExt());
        QCOMPARE(window->getOrlixExt()->objectName(), QString("orlixExt"));
        QCOMPARE(run(window, "orlixExt.whoami()").toString(), QString("yvk"));
        // A new document starts with a new script environment, so the object must be added again
        // for each load; this second page proves that it is.
        QVERIFY(loadWindow(window, m_server.url("/news/second")));
        QCOMPARE(run(window, "orlixExt.whoami()").toString(), QString("yvk"));
    }

    void showHideAndIsShownFromScript()
    {
        LauncherWindow* window = openWindow("NEWS", m_server.url("/news/"));
        window->show();
        QCOMPARE(run(window, "orlixExt.isShown()").toBool(), true);
        run(window, "orlixExt.hide()");
        QVERIFY(!window->isVisible());
        QCOMPARE(run(window, "orlixExt.isShown()").toBool(), false);
        run(window, "orlixExt.show()");
        QVERIFY(window->isVisible());
        QCOMPARE(run(window, "orlixExt.isShown()").toBool(), true);
        // The view's own visibility counts, not its window's.
        window->getView()->hide();
        QVERIFY(window->isVisible());
        QCOMPARE(run(window, "orlixExt.isShown()").toBool(), false);
    }

    void setGeometryMovesAndSizesTheWindow()
    {
        LauncherWindow* window = openWindow("NEWS", m_server.url("/news/"));
        window->show();
        run(window, "orlixExt.setGeometry(100, 50, 640, 360)");
        // The corners of a QRect are inclusive: 100 + 640 - 1 = 739 and 50 + 360 - 1 = 409.
        QCOMPARE(window->geometry(), QRect(QPoint(100, 50), QPoint(739, 409)));
        // The page may learn its new size later than the window does, so this is retried.
        QTRY_COMPARE(run(window, "window.innerWidth + 'x' + window.innerHeight").toString(), QString("640x360"));
    }

    void setGeometryIsHeldToTheUi_data()
    {
        QTest::addColumn<QSize>("layer"); // the middleware's resolution; invalid: none set
        QTest::addColumn<QString>("arguments");
        QTest::addColumn<QRect>("expected"); // null: the window keeps its rectangle
        const QSize none;
        QTest::newRow("huge, at least the set's 1280 x 720") << none << "0, 0, 30000, 30000" << QRect(0, 0, 1280, 720);
        // The limit applies to the size alone: the corner stays at 10, 20 although the right edge
        // then lies at 970, beyond the width of 960.
        QTest::newRow("huge, the middleware's resolution") << QSize(960, 540) << "10, 20, 30000, 30000"
                                                           << QRect(10, 20, 960, 540);
        // The corner is held to one UI width to the left and one UI height down, so the extreme
        // integers become -1280 and 720, and the size is kept.
        QTest::newRow("corner far outside") << none << "-2147483648, 2147483647, 640, 360"
                                            << QRect(-1280, 720, 640, 360);
        QTest::newRow("empty width") << none << "10, 10, 0, 100" << QRect();
        QTest::newRow("negative height") << none << "10, 10, 100, -1" << QRect();
    }

    void setGeometryIsHeldToTheUi()
    {
        QFETCH(QSize, layer);
        QFETCH(QString, arguments);
        QFETCH(QRect, expected);
        // The size is set for the whole process, and the invalid size of most rows stands for a
        // middleware that has given none.
        setHardwareLayerSize(layer);
        LauncherWindow* window = openWindow("NEWS", m_server.url("/news/"));
        window->show();
        // A known rectangle comes first, so that a refused call can be told from one that changed
        // something.
        run(window, "orlixExt.setGeometry(100, 50, 640, 360)");
        const QRect before = window->geometry();
        run(window, "orlixExt.setGeometry(" + arguments + ")");
        // Reset before the comparison, because a failing QCOMPARE returns at once and the size
        // would carry over into the following tests.
        setHardwareLayerSize(QSize());
        QCOMPARE(window->geometry(), expected.isNull() ? before : expected);
    }

    void loadPageAndUnloadPageChangeTheFrame()
    {
        LauncherWindow* window = openWindow("NEWS", m_server.url("/news/"));
        // The spy is made after openWindow() has finished the first load, so it sees only the load
        // that loadPage() starts.
        QSignalSpy finished(window->page(), &QWebPage::loadFinished);
        run(window, QString("orlixExt.loadPage('%1')").arg(m_server.url("/news/other").toString()));
        QVERIFY(finished.wait(20000));
        QCOMPARE(window->page()->mainFrame()->url(), m_server.url("/news/other"));
        QCOMPARE(run(window, "document.getElementById('path').textContent").toString(), QString("/news/other"));
        run(window, "orlixExt.unloadPage()");
        QTRY_COMPARE(window->page()->mainFrame()->url(), QUrl("about:blank"));
        // The blank document left by unloadPage() has the object as well, so its script could
        // still load another page.
        QCOMPARE(run(window, "typeof orlixExt").toString(), QString("object"));
    }

    void commandsReachPageScriptAndWhispersReachTheWindow()
    {
        LauncherWindow* window = openWindow("NEWS", m_server.url("/news/"));
        // The received commands are kept on the page's window object, where later scripts can read
        // them; joining them also checks their order.
        run(window, "window.got = []; orlixExt.Cmd.connect(function(cmd) { window.got.push(cmd); });");
        window->passCmdToPage("volumeUp");
        window->passCmdToPage("pause");
        QCOMPARE(run(window, "window.got.join(',')").toString(), QString("volumeUp,pause"));

        QSignalSpy whispers(window, &LauncherWindow::whispering);
        run(window, "orlixExt.whisper('psst')");
        QCOMPARE(whispers.count(), 1);
        QCOMPARE(whispers.first().first().toString(), QString("psst"));
    }

    void aPageCannotDeleteTheObject()
    {
        LauncherWindow* window = openWindow("NEWS", m_server.url("/news/"));
        // QtWebKit offers the slots of an object to page script, and deleteLater is one of them,
        // so the page really can call it.
        QCOMPARE(run(window, "typeof orlixExt.deleteLater").toString(), QString("function"));
        run(window, "orlixExt.deleteLater()");
        QTest::qWait(50); // where a deferred delete would happen
        QVERIFY(window->getOrlixExt());
        // A live pointer is not enough: the signal must still reach the page after the call, and
        // the next document must get the object too.
        run(window, "window.got = []; orlixExt.Cmd.connect(function(cmd) { window.got.push(cmd); });");
        window->passCmdToPage("pause");
        QCOMPARE(run(window, "window.got.join(',')").toString(), QString("pause"));
        QVERIFY(loadWindow(window, m_server.url("/news/second")));
        QCOMPARE(run(window, "orlixExt.whoami()").toString(), QString("yvk"));
    }

    void withoutFactoryThereIsNoObjectAndCommandsAreDropped()
    {
        registerOrlixExtFactory(nullptr);
        LauncherWindow* window = openWindow("NEWS", m_server.url("/news/"));
        // The factory is missing only while the window is made and loaded. It is registered again
        // before the first check, since a failing check would otherwise leave the later tests
        // without the object.
        registerOrlixExtFactory(getOrlixExtFactoryConcrete());
        QVERIFY(!window->getOrlixExt());
        QCOMPARE(run(window, "typeof orlixExt").toString(), QString("undefined"));
        window->passCmdToPage("volumeUp"); // nothing to carry it: no effect
    }

    void attributesCopyFromOneElementToAnother()
    {
        LauncherWindow* window = openWindow("NEWS", m_server.url("/news/"));
        run(window, "document.body.innerHTML = \"<input id=a maxlength=5 data-kind=pin type=password>"
                    "<input id=b name=keep><input id=c name=untouched>\"");
        // Nothing has been stored in the map yet, so element c keeps just its two attributes, id
        // and name.
        run(window, "orlixExt.setAttrOnElement(document.getElementById('c'))");
        QCOMPARE(run(window, "document.getElementById('c').attributes.length").toInt(), 2);
        run(window, "orlixExt.setAttrInMap(document.getElementById('a'));"
                    "orlixExt.setAttrOnElement(document.getElementById('b'))");
        // Element b is looked up by name because copying gives it the id "a". Its name survives
        // because element a has none to overwrite it.
        const QWebElement b = window->page()->mainFrame()->findFirstElement("input[name=keep]");
        QCOMPARE(b.attribute("maxlength"), QString("5"));
        QCOMPARE(b.attribute("data-kind"), QString("pin"));
        QCOMPARE(b.attribute("type"), QString("password"));
        QCOMPARE(b.attribute("name"), QString("keep"));
        QCOMPARE(b.attribute("id"), QString("a")); // every attribute, the id too
    }

    void credentialGoesOnlyToTheApplicationsOwnPage_data()
    {
        QTest::addColumn<QString>("appName");
        QTest::addColumn<QString>("where"); // "own", "other origin" or "navigated away"
        QTest::addColumn<QString>("expected");
        QTest::newRow("own page") << "PANDORA" << "own" << "s3cret-token";
        QTest::newRow("another origin") << "PANDORA" << "other origin" << "";
        // The window begins on the application's own page, so this row shows that the page now in
        // the frame decides and not the one it was opened with.
        QTest::newRow("navigated away inside its window") << "PANDORA" << "navigated away" << "";
        // NEWS is on its own configured page here and still gets nothing.
        QTest::newRow("another application") << "NEWS" << "own" << "";
    }

    void credentialGoesOnlyToTheApplicationsOwnPage()
    {
        QFETCH(QString, appName);
        QFETCH(QString, where);
        QFETCH(QString, expected);
        // For PANDORA this is /pandora/index.html, a page below the configured /pandora/, so the
        // address need not equal the configured one.
        const QUrl own = m_server.url("/" + appName.toLower() + "/index.html");
        LauncherWindow* window = openWindow(appName, where == "other origin" ? m_otherOrigin.url("/") : own);
        if (where == "navigated away")
            QVERIFY(loadWindow(window, m_otherOrigin.url("/")));
        QCOMPARE(run(window, "orlixExt.getCredential()").toString(), expected);
    }

    void theCredentialIsNeverTraced()
    {
        // Declared outside the block so that the comparisons run after the recorder has given back
        // the message handler; the recorded lines can still be read then.
        QString credential;
        {
            const TraceRecorder traces;
            // The list of lines is shared by all recorders, so whatever an earlier one left is
            // dropped first.
            TraceRecorder::clear();
            LauncherWindow* window = openWindow("PANDORA", m_server.url("/pandora/"));
            credential = run(window, "orlixExt.getCredential()").toString();
            run(window, "orlixExt.print(orlixExt.whoami())");
        }
        QCOMPARE(credential, QString("s3cret-token"));
        QVERIFY(TraceRecorder::contains("print yvk")); // the recorder saw the object's lines
        QVERIFY(!TraceRecorder::contains("s3cret"));
    }

    void noCredentialBeforeTheNameIsSet()
    {
        QWebPage page;
        // Declared after the page, so it is destroyed before it. No window is involved, which lets
        // the test choose when the name is set.
        orlixExt extension(&page, &page);
        QVERIFY(loadAndWait(&page, m_server.url("/pandora/")));
        QCOMPARE(page.mainFrame()->evaluateJavaScript("orlixExt.getCredential()").toString(), QString());
        // The name takes effect in the document already loaded; no reload is needed.
        extension.setAppName("PANDORA");
        QCOMPARE(page.mainFrame()->evaluateJavaScript("orlixExt.getCredential()").toString(), QString("s3cret-token"));
    }

    void withoutHostViewTheWindowCallsDoNothing()
    {
        QWebPage page; // shown by no view
        orlixExt extension(&page, &page);
        QVERIFY(loadAndWait(&page, m_server.url("/news/")));
        // The script's value is that of its last expression, isShown(), which is false without a
        // view.
        QCOMPARE(page.mainFrame()->evaluateJavaScript(
                     "orlixExt.show(); orlixExt.hide(); orlixExt.setGeometry(1, 2, 3, 4); orlixExt.isShown()")
                     .toBool(),
                 false);
        // The object still answers after the calls that had no window to act on.
        QCOMPARE(page.mainFrame()->evaluateJavaScript("orlixExt.whoami()").toString(), QString("yvk"));
    }

    // The engine here has no audio output and no WAV demuxer (canPlayType('audio/wav') is empty),
    // so nothing really plays; play() still makes an element playing (not paused) as far as the
    // page can tell, and that is what the stop must undo.
    void forceStopAllMediaPlayersPausesPlayingMedia()
    {
        LauncherWindow* window = openWindow("NEWS", m_server.url("/news/"));
        // The audio loops so that it would not end by itself, and the video is never started,
        // which gives an element that is paused from the beginning.
        run(window, "document.body.innerHTML = '<audio id=a loop src=/tone.wav></audio><video id=v></video>';"
                    "window.a = document.getElementById('a'); a.play();");
        // Checked before the stop, since otherwise an element that never started would pass the
        // last check.
        QCOMPARE(run(window, "a.paused").toBool(), false);
        QCOMPARE(run(window, "document.getElementById('v').paused").toBool(), true);
        run(window, "orlixExt.forceStopAllMediaPlayers()");
        QCOMPARE(run(window, "a.paused").toBool(), true);
    }

    void launchWithoutManagerIsDropped()
    {
        LauncherWindow* window = openWindow("NEWS", m_server.url("/news/"));
        // The signal belongs to the concrete class, hence the cast. No launch target is set in
        // this program, so the signal is all that comes of the launch.
        QSignalSpy requests(qobject_cast<orlixExt*>(window->getOrlixExt()), &orlixExt::launchAppFromExt);
        run(window, "orlixExt.launchApp('weather', 'http://127.0.0.1:1/w')");
        QCOMPARE(requests.count(), 1);
        // The object hands on the name as the page wrote it, in lower case.
        QCOMPARE(requests.first(), (QVariantList{"weather", "http://127.0.0.1:1/w"}));
    }

private:
    // Replaces the current window with a new one for the application and returns after its first
    // load, so callers can run script at once. The window stays owned by m_window; callers must
    // not delete it.
    LauncherWindow* openWindow(const QString& appName, const QUrl& url)
    {
        delete m_window;
        WindowOptions options;
        options.useUiMode = 2;
        options.appName = appName;
        options.urls = QStringList{url.toString()};
        m_window = new LauncherWindow(nullptr, &options);
        // This is only a warning because QVERIFY returns without a value and cannot be used in a
        // function that returns one.
        if (!loadWindow(m_window, url))
            qWarning("the first load did not finish");
        return m_window;
    }

    HttpTestServer m_server;
    HttpTestServer m_otherOrigin;
    QScopedPointer<TestEnvironment> m_env;
    QPointer<LauncherWindow> m_window;
};

QTEST_MAIN(tst_OrlixExt)
#include "tst_orlixext.moc"
