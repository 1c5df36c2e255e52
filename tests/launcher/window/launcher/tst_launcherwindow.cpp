// The launcher window with the real engine: how options shape it, the load time-out, the
// loading icon, redirects, closing, and what it tells the manager and the memory monitor.
#include "httptestserver.h"
#include "page/webpage.h"
#include "page/webpagehbbtv.h"
#include "testenvironment.h"
#include "toolkit/webattributes.h"
#include "window/launcherwindow.h"

#include <QDesktopServices>
#include <QLabel>
#include <QWebElement>
#include <QPointer>
#include <QToolBar>
#include <QWebFrame>
#include <QtTest>

namespace {

// Stands in for the desktop's browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public slots:
    // QDesktopServices calls its handler by method name with one QUrl argument, so this must stay
    // a slot with this name and signature.
    void open(const QUrl& url) { opened = url; }

public:
    // Holds the latest URL handed over, so an invalid QUrl means that nothing has been opened yet.
    QUrl opened;
};

// What the page's script reports about its own end.
class UnloadWitness : public QObject {
    Q_OBJECT
public slots:
    // Page script can call this because QtWebKit exposes the public slots of an object added to
    // the window object. Entries are appended in call order, so a repeated event shows up as a
    // second entry.
    void note(const QString& what) { seen << what; }

public:
    QStringList seen;
};

bool spatialNavigation(LauncherWindow* window)
{
    return platformAttribute(window->page()->settings(), PlatformWebAttribute::SpatialNavigationEnabled);
}

// True once a load has ended, whether it succeeded or not, because the flag that loadFinished
// carries is not looked at. The spy has to exist before load() is called, or a load that ends at
// once would be missed and the wait would run into its 20 seconds.
bool waitForLoad(LauncherWindow* window, const QUrl& url)
{
    QSignalSpy finished(window->page(), &QWebPage::loadFinished);
    window->load(url);
    return !finished.isEmpty() || finished.wait(20000); // about:blank finishes inside load()
}

} // namespace

class tst_LauncherWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The script has to be on disk and closed before the environment is created, since the
        // settings text below refers to it by path.
        QFile script(m_scriptDir.path() + "/user_script.js");
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The path tells which document the script ran in. The counter grows only while the same
        // window object lives on, so it reveals a second run in one document.
        script.write("window.userScriptRan = location.pathname;"
                     "window.userScriptRuns = (window.userScriptRuns || 0) + 1;");
        script.close();
        // The two-argument arg() fills %1 and %2 in one pass, so a percent sign in the icon's path
        // cannot be mistaken for the second placeholder.
        m_env.reset(new TestEnvironment(
            QString("[SETTINGS]\nLOADING_ICON_FILE=%1\nUSER_SCRIPT_PATH=%2\n\n[APPLICATIONCACHE]\n127.0.0.1=15\n")
                .arg(qEnvironmentVariable("YVK_SOURCE_DIR") + "/launcher/resources/loading.gif", script.fileName())));
    }

    void shapes_data()
    {
        QTest::addColumn<bool>("withOptions");
        QTest::addColumn<int>("uiMode");
        QTest::addColumn<bool>("transparent");
        QTest::addColumn<bool>("hbbtv");
        // This row hands the window a null pointer, so its uiMode of 2 is not used. The
        // expectations below combine the mode with withOptions for that reason.
        QTest::newRow("no options") << false << 2 << false << false;
        QTest::newRow("developer window") << true << 0 << false << false;
        QTest::newRow("full screen without chrome") << true << 1 << false << false;
        QTest::newRow("application window") << true << 2 << false << false;
        QTest::newRow("transparent") << true << 2 << true << false;
        QTest::newRow("hbbtv page") << true << 2 << false << true;
    }

    void shapes()
    {
        QFETCH(bool, withOptions);
        QFETCH(int, uiMode);
        QFETCH(bool, transparent);
        QFETCH(bool, hbbtv);
        WindowOptions options;
        options.useUiMode = uiMode;
        options.transparentBackground = transparent;
        options.enableHbbtv = hbbtv;
        // The options are declared before the window and so outlive it, and the pointer handed
        // over stays valid for the window's whole life.
        LauncherWindow window(nullptr, withOptions ? &options : nullptr);
        // Mode 0 brings the tool bar, while mode 1 brings full screen together with staying on
        // top. Mode 2 brings none of these, and neither do missing options.
        QCOMPARE(window.findChild<QToolBar*>() != nullptr, withOptions && uiMode == 0);
        QCOMPARE(bool(window.windowFlags() & Qt::WindowStaysOnTopHint), withOptions && uiMode == 1);
        QCOMPARE(window.isFullScreen(), withOptions && uiMode == 1);
        QCOMPARE(window.testAttribute(Qt::WA_TranslucentBackground), transparent);
        QCOMPARE(window.isHbbtvPage(), hbbtv);
        // Both casts are checked because the two page classes exclude each other: an HbbTV page
        // does not pass as a WebPage, so code that casts to WebPage gets null for it.
        QCOMPARE(qobject_cast<WebPage*>(window.page()) != nullptr, !hbbtv);
        QCOMPARE(qobject_cast<WebPageHbbtv*>(window.page()) != nullptr, hbbtv);
        // The settings file names an icon, but that alone creates no label: the options have to
        // ask for one as well.
        QVERIFY(!window.loadingIconLabel());
        QVERIFY(window.getView());
        // The property is expected in every row, including the one without options.
        QCOMPARE(window.property("IGNORE_PATCH").toBool(), true);
    }

    void optionsReachThePage()
    {
        WindowOptions options;
        options.useSpatialNavi = true;
        options.useLocalStorage = true;
        options.javascriptCloseWindow = true;
        options.useDefaultPageAction = true;
        options.useGraphicsView = true;
        LauncherWindow window(nullptr, &options);
        QWebSettings* settings = window.page()->settings();
        QVERIFY(settings->testAttribute(QWebSettings::SpatialNavigationEnabled));
        QVERIFY(settings->testAttribute(QWebSettings::LocalStorageEnabled));
        QVERIFY(settings->testAttribute(QWebSettings::JavascriptCanCloseWindows));
        // This is the one script permission not requested above. Checking that it stays off shows
        // that permission to close windows does not also grant permission to open them.
        QVERIFY(!settings->testAttribute(QWebSettings::JavascriptCanOpenWindows));
        QVERIFY(platformAttribute(settings, PlatformWebAttribute::DefaultPageActionEnabled));
        QVERIFY(window.isGraphicsBased());
    }

    void timeoutShowsItsPageAndSpatialNavigationComesBack()
    {
        HttpTestServer server;
        server.setResponder([](const HttpRequest& request) {
            // For /slow the responder returns an empty array instead of a page. The test depends
            // on that load still being unfinished when the time-out strikes.
            return request.target == "/slow" ? QByteArray() : HttpTestServer::htmlResponse("<p>fine</p>");
        });
        WindowOptions options;
        // 1 is the smallest value that starts the timer, as 0 and negative values leave it off. It
        // keeps the test short.
        options.pageLoadingTimeout = 1;
        LauncherWindow window(nullptr, &options);
        // The starting value is checked first, so that the later change can be put down to the
        // time-out page.
        QVERIFY(!spatialNavigation(&window));
        window.load(server.url("/slow"));
        // The wait is for the text and not for loadFinished, because the page is put up by the
        // timer while the original request is still open.
        QTRY_VERIFY_WITH_TIMEOUT(window.page()->mainFrame()->toHtml().contains("Unable to load"), 20000);
        QVERIFY(window.page()->mainFrame()->toHtml().contains(server.url("/slow").toString()));
        QVERIFY(window.page()->mainFrame()->toHtml().contains("Return to previous page."));
        // The time-out page has a link to follow, and spatial navigation is on for it even though
        // the options did not request it.
        QVERIFY(spatialNavigation(&window));
        QVERIFY(!window.isLoadingTimerActive());

        // A blank page does not end the exception, and spatial navigation stays on. Only the
        // ordinary page loaded next brings back the value from the options, which is off here.
        QVERIFY(waitForLoad(&window, QUrl("about:blank")));
        QVERIFY(spatialNavigation(&window));
        QVERIFY(waitForLoad(&window, server.url("/fine")));
        QVERIFY(!spatialNavigation(&window));
    }

    void noTimeoutBelowOneSecond()
    {
        // Zero and a negative value are both tried, so a check for zero alone would not pass.
        for (int timeout : {0, -3}) {
            WindowOptions options;
            options.pageLoadingTimeout = timeout;
            LauncherWindow window(nullptr, &options);
            window.load(QUrl("about:blank"));
            QVERIFY(!window.isLoadingTimerActive());
        }
    }

    void loadingIconPositions_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("expected");
        // A negative x counts from the right edge: 1280 wide, less the 40 of the icon, less 10,
        // gives 1230.
        QTest::newRow("from the right edge") << -10 << 1230;
        // Counting from the right gives 1280 - 40 - 2000 = -760, which lies left of the window, so
        // the position falls back to 0.
        QTest::newRow("far left of the window") << -2000 << 0;
        // A position past the right edge is not moved to the nearest visible place but falls back
        // to 0 as well.
        QTest::newRow("beyond the window") << 5000 << 0;
        QTest::newRow("plain") << 100 << 100;
    }

    void loadingIconPositions()
    {
        QFETCH(int, x);
        QFETCH(int, expected);
        // The calculation is static and works on sizes alone, so no window has to be built. Only
        // the horizontal part is compared.
        QCOMPARE(LauncherWindow::loadingIconPosition(QSize(1280, 720), QSize(40, 40), x, 0).x(), expected);
    }

    void loadingIconFollowsLoads()
    {
        WindowOptions options;
        options.useLoadingIcon = true;
        options.loadingIconPositionX = -10;
        LauncherWindow window(nullptr, &options);
        // The window gets its size after construction, so the icon has to be placed by this size
        // and not by the one it had when the label was made.
        window.resize(1280, 720);
        window.show();
        QLabel* icon = window.loadingIconLabel();
        QVERIFY(icon);
        // QRect::right() is left + width - 1. With a gap of 10 the last column is 1280 - 10 - 1 =
        // 1269 whatever the icon's width, so the test need not know the size of the image.
        QCOMPARE(icon->geometry().right(), 1280 - 10 - 1);
        QVERIFY(!icon->isVisible());
        // loadStarted may come inside load() or later from the event loop. The spy is set up first
        // and both cases are accepted below.
        QSignalSpy started(window.page(), &QWebPage::loadStarted);
        HttpTestServer server;
        // No page is returned, which leaves the load pending and the icon on show until the test
        // stops it.
        server.setResponder([](const HttpRequest&) { return QByteArray(); });
        window.load(server.url("/never"));
        QVERIFY(started.count() || started.wait(10000));
        QVERIFY(icon->isVisible());
        // Stopping ends the load without a page, and the icon has to go in that case too, not only
        // after a success.
        window.page()->triggerAction(QWebPage::Stop);
        QTRY_VERIFY(!icon->isVisible());
    }

    void redirectLandsOnItsDestination()
    {
        HttpTestServer server;
        server.setResponder([](const HttpRequest& request) {
            // The title repeats the requested path, so it tells which of the two addresses the
            // shown page came from.
            return HttpTestServer::htmlResponse("<title>" + request.target + "</title>");
        });
        WindowOptions options;
        // The list holds a pair: first the address to replace, then the one to load in its place.
        options.pageRedirectUrl = QStringList{server.url("/source").toString(), server.url("/destination").toString()};
        LauncherWindow window(nullptr, &options);
        QVERIFY(waitForLoad(&window, server.url("/source")));
        QCOMPARE(window.page()->mainFrame()->title(), QString("/destination"));
        QCOMPARE(server.requests().last().target, QByteArray("/destination"));
    }

    void closingFollowsTheExitKeyOption()
    {
        WindowOptions options;
        options.canExitKeyCloseWindow = false;
        // Closing destroys the window, so it lives on the heap and is watched through a QPointer,
        // which turns null on destruction.
        QPointer<LauncherWindow> kept = new LauncherWindow(nullptr, &options);
        kept->show();
        // The counter makes key presses that reach the document visible to the test.
        kept->page()->mainFrame()->setHtml("<script>window.keys = 0; document.onkeydown = function () { window.keys++; };</script>");
        // With the option off, a close that is not forced leaves the window open and passes one
        // key press to the page instead, so the counter goes from 0 to 1.
        kept->closePage(false);
        // A close might have been queued. Running the event loop gives it the chance to happen
        // before the window is declared kept.
        QCoreApplication::processEvents();
        QVERIFY(kept);
        QCOMPARE(kept->page()->mainFrame()->evaluateJavaScript("window.keys").toInt(), 1);

        QSignalSpy closed(kept.data(), &LauncherWindow::windowClosed);
        // The true argument forces the close, so it works although the option is still off.
        kept->emitClosePage(true);
        QVERIFY(kept); // queued, never closed inside the caller
        QTRY_VERIFY(!kept);
        QCOMPARE(closed.count(), 1);

        // The same unforced call as above now closes the window, which leaves the option as the
        // only difference.
        options.canExitKeyCloseWindow = true;
        QPointer<LauncherWindow> closing = new LauncherWindow(nullptr, &options);
        closing->show();
        closing->closePage(false);
        QTRY_VERIFY(!closing);
    }

    // The page is not emptied first: it unloads once, as the window takes it along, whichever
    // way the window is closed.
    void closingUnloadsThePageOnce_data()
    {
        QTest::addColumn<bool>("byExitKey");
        QTest::newRow("closed by the launcher") << false;
        QTest::newRow("closed by Exit") << true;
    }

    void closingUnloadsThePageOnce()
    {
        QFETCH(bool, byExitKey);
        WindowOptions options;
        options.canExitKeyCloseWindow = true;
        QPointer<LauncherWindow> window = new LauncherWindow(nullptr, &options);
        window->show();
        // The page calls this object while it unloads, so it has to live until then. Waiting for
        // the window to be gone keeps it in scope long enough.
        UnloadWitness witness;
        QWebFrame* frame = window->page()->mainFrame();
        // The object is tied to the current window object. Loading another document after this
        // line could drop it, along with the listener added next.
        frame->addToJavaScriptWindowObject("witness", &witness);
        // The title is read when the unload happens, not now. Seeing "shop" therefore shows that
        // the document was still in place at that moment.
        frame->evaluateJavaScript("window.addEventListener('unload', function () { witness.note('unload ' + document.title); });"
                                  "document.title = 'shop';");
        QSignalSpy urls(window.data(), &LauncherWindow::updateUrl);
        // sendEvent() delivers at once and takes no ownership, so the event can live on the stack.
        QKeyEvent exitKey(QEvent::KeyRelease, LauncherWindow::ExitKey, Qt::NoModifier);
        if (byExitKey)
            QApplication::sendEvent(window->getView(), &exitKey);
        else
            window->emitClosePage(true);
        QTRY_VERIFY(!window);
        // The whole list is compared, so a second unload, for example of a blank page put in
        // between, would fail here.
        QCOMPARE(witness.seen, QStringList{"unload shop"});
        QCOMPARE(urls.count(), 0); // no navigation on the way out
    }

    void reportsUrlsAndTheFirstLoadOnly()
    {
        HttpTestServer server;
        WindowOptions options;
        options.appName = "NEWS";
        options.notifyGuardOnLoadFinished = true;
        LauncherWindow window(nullptr, &options);
        QSignalSpy urls(&window, &LauncherWindow::updateUrl);
        QVERIFY(waitForLoad(&window, server.url("/a")));
        QVERIFY(waitForLoad(&window, server.url("/b")));
        // The spy keeps each emission as a list of its arguments: the application's name, then the
        // address as a string. The last emission must belong to the second load.
        QCOMPARE(urls.last(), QVariantList({"NEWS", server.url("/b").toString()}));
        // Two loads finished but only the first is announced. The environment is shared by all
        // tests here, and this is the only one that sets notifyGuardOnLoadFinished, which the
        // exact count relies on.
        QCOMPARE(m_env->postedEvents().count("YVKLauncherMemoryMonitor NotifyGuardLoadingFinish"), 1);
    }

    void youtubeUserAgentGetsTheSoftwareVersion()
    {
        // The variable is set before any window exists, so it is in place whenever the window
        // reads it.
        qputenv("SW_Version", "7.2.1");
        HttpTestServer server;
        for (const char* app : {"YOUTUBE", "OTHER"}) {
            WindowOptions options;
            options.appName = app;
            // For YOUTUBE the placeholder is filled, giving "Agent (7.2.1)". For any other name,
            // such as OTHER, the text goes out unchanged with its %1.
            options.userAgent = "Agent (%1)";
            LauncherWindow window(nullptr, &options);
            QVERIFY(waitForLoad(&window, server.url("/")));
            const QByteArray expected = QByteArray(app) == "YOUTUBE" ? "Agent (7.2.1)" : "Agent (%1)";
            QCOMPARE(server.requests().last().header("User-Agent"), expected);
        }
        // The variable belongs to the whole process and would otherwise carry over into the tests
        // that follow.
        qunsetenv("SW_Version");
    }

    void altClickOpensTheDesktopBrowser()
    {
        UrlCatcher catcher;
        // While this handler is set, http addresses opened through QDesktopServices go to the
        // catcher and start no real browser.
        QDesktopServices::setUrlHandler("http", &catcher, "open");
        WindowOptions options;
        LauncherWindow window(nullptr, &options);
        window.resize(800, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // As a block of 300 by 100 the link has a known, large area, so its centre is sure to hit
        // it.
        window.page()->mainFrame()->setHtml(
            "<a id='l' href='http://elsewhere.example/' style='display:block;width:300px;height:100px'>go</a>");
        // The page is not scrolled, so the element's position in the document is also its position
        // in the view, where the click is sent.
        const QRect link = window.page()->mainFrame()->findFirstElement("#l").geometry();
        QTest::mouseClick(window.getView(), Qt::LeftButton, Qt::AltModifier, link.center());
        QTRY_COMPARE(catcher.opened, QUrl("http://elsewhere.example/"));
        // Other tests get the desktop's own handling of http back.
        QDesktopServices::unsetUrlHandler("http");
    }

    void visibilityIsReportedOnChangesOnly()
    {
        WindowOptions options;
        LauncherWindow window(nullptr, &options);
        QSignalSpy changed(&window, &LauncherWindow::visibleChanged);
        window.setPageVisible(true);
        window.setPageVisible(false);
        window.setPageVisible(false);
        // Of the three calls the first two change the state and the third repeats it. Two signals
        // also mean that the page starts out as not visible.
        QCOMPARE(changed.count(), 2);
    }

    void userScriptRunsInEveryDocument()
    {
        HttpTestServer server;
        for (bool enabled : {true, false}) {
            WindowOptions options;
            options.userScript = enabled;
            LauncherWindow window(nullptr, &options);
            for (const char* path : {"/one", "/two"}) {
                QVERIFY(waitForLoad(&window, server.url(path)));
                // Ran in this very document, not left over from the one before.
                QCOMPARE(window.page()->mainFrame()->evaluateJavaScript("window.userScriptRan || ''").toString(),
                         enabled ? QString(path) : QString());
                // Once: the first page keeps the empty document's window object, in which the
                // script must not have run already.
                if (enabled && qstrcmp(path, "/one") == 0)
                    QCOMPARE(window.page()->mainFrame()->evaluateJavaScript("window.userScriptRuns").toInt(), 1);
            }
        }
    }

    // The window takes the loading icon and the user script from the context it is handed, not
    // from the settings file behind it.
    void handedInContextOverridesTheSettings()
    {
        QFile other(m_scriptDir.path() + "/other_script.js");
        QVERIFY(other.open(QIODevice::WriteOnly));
        // A fixed word is written instead of the path, so the result tells this script from the
        // one named in the settings.
        other.write("window.userScriptRan = 'other';");
        other.close();
        // The context is held by value, so the changes below are made to a local variable.
        WindowContext context = WindowContext::ofProcess();
        QVERIFY(!context.loadingIconFile.isEmpty()); // the settings name an icon
        context.loadingIconFile.clear();
        context.userScriptPath = other.fileName();
        WindowOptions options;
        options.useLoadingIcon = true;
        options.userScript = true;
        // The options ask for both icon and script. The missing label and the other script's
        // result can therefore only come from the context.
        LauncherWindow window(nullptr, &options, nullptr, nullptr, context);
        QVERIFY(!window.loadingIconLabel());
        HttpTestServer server;
        QVERIFY(waitForLoad(&window, server.url("/one")));
        QCOMPARE(window.page()->mainFrame()->evaluateJavaScript("window.userScriptRan").toString(), QString("other"));
    }

private:
    // Declared before the environment and so destroyed after it: the script file exists for as
    // long as the settings that name it are in use.
    QTemporaryDir m_scriptDir;
    QScopedPointer<TestEnvironment> m_env;
};

QTEST_MAIN(tst_LauncherWindow)
#include "tst_launcherwindow.moc"
