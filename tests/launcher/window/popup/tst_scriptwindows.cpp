// Windows that scripts of HbbTV applications open: launcher windows with the opener's options,
// adopted by the manager; and what an HbbTV page shows when a load fails.
#include "hbbtv/qwebapplication.h"
#include "httptestserver.h"
#include "manager/orlixwebmanager.h"
#include "osk/orlixsoftwarekeyboard.h"
#include "page/webpage.h"
#include "page/webpagehbbtv.h"
#include "testenvironment.h"
#include "window/launcherwindow.h"

#include <QApplication>
#include <QPointer>
#include <QTcpServer>
#include <QWebFrame>
#include <QWebSettings>
#include <QtTest>

namespace {

// The limit of 3 is the number the limit test counts with. PLAINAPP may open windows too but is no
// HbbTV application, so a refusal there comes from the kind of its page.
const char kSettings[] = R"([SETTINGS]
MAX_SCRIPT_WINDOWS=3

[HBBOTHER]
ENABLE_HBBTV=1
JAVASCRIPT_OPEN_WINDOW=1

[HBBAPP]
ENABLE_HBBTV=1
JAVASCRIPT_OPEN_WINDOW=1
SPATIAL_NAVI=1
ENABLE_OSK=1
USER_AGENT=HbbTV/1.0 (%LANG)

[PLAINAPP]
JAVASCRIPT_OPEN_WINDOW=1
)";

// A page whose window requests the test makes itself, as the engine would.
class OpenerPage : public WebPageHbbtv {
public:
    using WebPageHbbtv::createWindow;
};

// A port on 127.0.0.1 that nothing listens on.
quint16 closedPort()
{
    // listen() without a port takes a free one chosen by the system. The socket closes when the
    // function returns, which leaves a number that was free a moment ago and now refuses
    // connections.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

QWebFrame* frameOf(LauncherWindow* window)
{
    return window->page()->mainFrame();
}

QVariant run(LauncherWindow* window, const QString& script)
{
    return frameOf(window)->evaluateJavaScript(script);
}

} // namespace

class tst_ScriptWindows : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_env.reset(new TestEnvironment(kSettings));
        // The locale takes the place of %LANG in the user agent, which is how de_DE ends up in the
        // expected header.
        qputenv("LC_ALL", "de_DE");
        m_server.setResponder([](const HttpRequest& request) {
            // Taller and wider than any window: scroll bars would show where they are allowed.
            if (request.path == "/tall")
                return HttpTestServer::htmlResponse("<div style='width:3000px;height:3000px'>tall</div>");
            if (request.path == "/form")
                return HttpTestServer::htmlResponse("<input id='field'>");
            return HttpTestServer::htmlResponse("<p>page</p>");
        });
        // The manager is handed the address of a member, which stays valid for all tests.
        m_manager = orlixWebManager::getInstance(&m_base);
    }

    void cleanup()
    {
        // Runs after every test, including a failed one. The next test then starts with an empty
        // list, which the absolute window counts and launch() rely on.
        m_manager->onForceExitAllApps();
        QTRY_VERIFY_WITH_TIMEOUT(orlixWebManager::windowList().isEmpty(), 20000);
    }

    void openedWindowIsAnAdoptedFramelessHbbtvWindow()
    {
        LauncherWindow* opener = launch("HBBAPP");
        QVERIFY(opener);
        // Counts are compared with the value before the opening, so the test does not depend on
        // what the manager counts beyond this.
        const int countBefore = m_manager->webAppCount();
        const QUrl target = m_server.url("/tall");

        // The comparison is done in the script because a window object would not convert to a
        // useful value here. The list is read straight afterwards without waiting, so the window
        // has to be adopted before window.open() returns.
        QCOMPARE(run(opener, QString("window.open('%1') !== null").arg(target.toString())).toBool(), true);

        const QList<LauncherWindow*> windows = orlixWebManager::windowList();
        QCOMPARE(windows.size(), 2);
        QCOMPARE(m_manager->webAppCount(), countBefore + 1);
        LauncherWindow* opened = windows.last();
        QVERIFY(opened != opener);
        QCOMPARE(opened->objectName(), QString("WidgetMode"));
        QCOMPARE(opened->property("IGNORE_PATCH").toBool(), true);
        QVERIFY(opened->isVisible());
        QVERIFY(!opened->isFullScreen());
        QCOMPARE(opened->size(), QSize(1280, 720));
        // Qt::Window is only the window type and is masked out. What is left must be the frameless
        // hint and nothing else.
        QCOMPARE(opened->windowFlags() & ~Qt::Window, Qt::WindowFlags(Qt::FramelessWindowHint));
        QCOMPARE(opened->windowModality(), Qt::NonModal);
        QVERIFY(qobject_cast<WebPageHbbtv*>(opened->page()));
        QVERIFY(opened->isHbbtvPage());
        // In front of the viewer: the remote's keys and the running-application query go to it.
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(opened));
        QCOMPARE(orlixWebManager::getCurrentLauncherWindow(), opened);

        // The opener's options, every field, except that it is not full screen.
        const WindowOptions& options = opened->windowOptions();
        QCOMPARE(options.appName, QString("HBBAPP"));
        // The addresses are those the application was started with, not the target of the script.
        // The opened page gets its document from the engine.
        QCOMPARE(options.urls, opener->urls());
        // The options keep the placeholder, and it is filled in only for the request, as the
        // header checked below shows.
        QCOMPARE(options.userAgent, QString("HbbTV/1.0 (%LANG)"));
        QVERIFY(options.useSpatialNavi);
        QVERIFY(options.javascriptOpenWindow);
        QVERIFY(options.enableHbbtv);
        QVERIFY(!options.maximize);
        QVERIFY(opener->windowOptions().maximize);

        // The engine loads the document into the new page, which asks as an HbbTV page does.
        QTRY_COMPARE_WITH_TIMEOUT(frameOf(opened)->toPlainText(), QString("tall"), 20000);
        QCOMPARE(frameOf(opened)->url(), target);
        QCOMPARE(m_server.headerOf("/tall", "User-Agent"), QByteArray("HbbTV/1.0 (de_DE)"));
        // The document is 3000 pixels high in a window of 720, so bars would be needed. Their
        // absence is therefore due to the policy and not to a short page.
        QVERIFY(frameOf(opened)->contentsSize().height() > opened->height());
        for (Qt::Orientation orientation : {Qt::Vertical, Qt::Horizontal}) {
            QCOMPARE(frameOf(opened)->scrollBarPolicy(orientation), Qt::ScrollBarAlwaysOff);
            QVERIFY(frameOf(opened)->scrollBarGeometry(orientation).isEmpty());
        }
    }

    void adoptedWindowsOpenFurtherWindowsAndCloseOnTheirOwn()
    {
        LauncherWindow* opener = launch("HBBAPP");
        QVERIFY(opener);
        const int countBefore = m_manager->webAppCount();
        QVERIFY(run(opener, QString("window.open('%1') !== null").arg(m_server.url("/second").toString())).toBool());
        QPointer<LauncherWindow> second = orlixWebManager::windowList().last();
        // The script has to run in the loaded document, so the load is awaited before the next
        // window is opened from there.
        QTRY_COMPARE_WITH_TIMEOUT(frameOf(second)->url(), m_server.url("/second"), 20000);

        // A window opened by a window that itself was opened by script is adopted too.
        QVERIFY(run(second, QString("window.open('%1') !== null").arg(m_server.url("/third").toString())).toBool());
        QCOMPARE(orlixWebManager::windowList().size(), 3);
        QPointer<LauncherWindow> third = orlixWebManager::windowList().last();
        QCOMPARE(third->objectName(), QString("WidgetMode"));
        QCOMPARE(m_manager->webAppCount(), countBefore + 2);

        // Each goes on its own: closing one leaves the others listed and counted.
        second->close();
        QTRY_VERIFY_WITH_TIMEOUT(second.isNull(), 20000);
        // The order matters too: the opener stays first and the third window moves up into the
        // gap.
        QCOMPARE(orlixWebManager::windowList(), QList<LauncherWindow*>({opener, third.data()}));
        QCOMPARE(m_manager->webAppCount(), countBefore + 1);
        QTRY_COMPARE_WITH_TIMEOUT(frameOf(third)->url(), m_server.url("/third"), 20000);
    }

    void scriptWindowsAreLimitedPerApplication()
    {
        LauncherWindow* opener = launch("HBBAPP");
        QVERIFY(opener);
        // The loop tries 50 times and counts the successes. The loose comparison with null also
        // catches undefined, should a refusal be answered that way.
        const QString loop = QString("var opened = 0; for (var i = 0; i < 50; ++i) "
                                     "{ if (window.open('%1') != null) ++opened; } opened")
                                 .arg(m_server.url("/loop").toString());
        QCOMPARE(run(opener, loop).toInt(), 3);
        // The opener itself does not use up the allowance: one opener and three opened windows
        // make four.
        QCOMPARE(orlixWebManager::windowList().size(), 4);
        // Opened windows count against the same application: they cannot open more.
        LauncherWindow* opened = orlixWebManager::windowList().last();
        QCOMPARE(run(opened, loop).toInt(), 0);

        // Only windows still open count.
        QPointer<LauncherWindow> closing = opened;
        opened->close();
        QTRY_VERIFY_WITH_TIMEOUT(closing.isNull(), 20000);
        // Two of the three opened windows are left after the close, so one more fits and the other
        // 49 attempts fail.
        QCOMPARE(run(opener, loop).toInt(), 1);

        // Another application has its own allowance.
        m_manager->doStartApp("HBBOTHER", m_server.url("/hbbother").toString());
        LauncherWindow* other = orlixWebManager::windowList().last();
        QCOMPARE(other->appName(), QString("HBBOTHER"));
        QTRY_COMPARE_WITH_TIMEOUT(frameOf(other)->toPlainText(), QString("page"), 20000);
        QCOMPARE(run(other, loop).toInt(), 3);
        // Four windows of the first application, plus the second one's opener and its three, make
        // eight.
        QCOMPARE(orlixWebManager::windowList().size(), 8);
    }

    void adoptedWindowCallsTheKeyboard()
    {
        LauncherWindow* opener = launch("HBBAPP");
        QVERIFY(opener);
        QVERIFY(run(opener, QString("window.open('%1') != null").arg(m_server.url("/form").toString())).toBool());
        LauncherWindow* opened = orlixWebManager::windowList().last();
        // The window exists before its document does, so the field has to be waited for before it
        // can get the focus.
        QTRY_VERIFY_WITH_TIMEOUT(!frameOf(opened)->findFirstElement("#field").isNull(), 20000);
        run(opened, "document.getElementById('field').focus()");
        orlixSoftwareKeyboard* keyboard = m_manager->softwareKeyboard();

        QTest::keyClick(opened->getView(), Qt::Key_Return);

        QVERIFY(keyboard->isVisible());
        QCOMPARE(keyboard->callerWidget(), opened->getView());
        // Showing the keyboard may take the focus from the window. The bypass is on for just as
        // long as the keyboard is shown.
        QVERIFY(opened->focusOutBypassed());
        keyboard->hideSoftwareKeyboard();
        QVERIFY(!opened->focusOutBypassed());
    }

    void windowKindDecidesModalityAndShape_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("modal");
        QTest::newRow("browser window") << int(QWebPage::WebBrowserWindow) << false;
        QTest::newRow("modal dialog") << int(QWebPage::WebModalDialog) << true;
    }

    void windowKindDecidesModalityAndShape()
    {
        QFETCH(int, type);
        QFETCH(bool, modal);
        WindowOptions options;
        options.enableHbbtv = true;
        options.maximize = false;
        auto* page = new OpenerPage;
        LauncherWindow opener(page, &options);
        // The page was made outside the window, so it is given a parent here and is destroyed
        // together with it.
        page->setParent(&opener);
        // This window was built directly and not by the manager, so the connection that leads to
        // adoption has to be made by hand. It is resolved by name at run time, and both signatures
        // have to match exactly.
        connect(page, SIGNAL(createWindowByJS(LauncherWindow*)), m_manager, SLOT(onCreateWindowByJS(LauncherWindow*)));
        const int listedBefore = orlixWebManager::windowList().size();

        // Calls the page's own function directly, as script alone would not let the test choose
        // the window type.
        QWebPage* created = page->createWindow(QWebPage::WebWindowType(type));

        QVERIFY(created);
        QCOMPARE(orlixWebManager::windowList().size(), listedBefore + 1);
        LauncherWindow* opened = orlixWebManager::windowList().last();
        QCOMPARE(opened->page(), created);
        QVERIFY(opened->isVisible());
        QCOMPARE(opened->objectName(), QString("WidgetMode"));
        QCOMPARE(opened->windowModality(), modal ? Qt::ApplicationModal : Qt::NonModal);
        // Only the plain browser window loses its frame; a modal dialog keeps it.
        QCOMPARE(bool(opened->windowFlags() & Qt::FramelessWindowHint), !modal);
        QCOMPARE(created->mainFrame()->scrollBarPolicy(Qt::Vertical), Qt::ScrollBarAlwaysOff);
        QCOMPARE(created->mainFrame()->scrollBarPolicy(Qt::Horizontal), Qt::ScrollBarAlwaysOff);
        if (modal) {
            // The size is the one any such window takes when shown.
            LauncherWindow reference(nullptr, &options);
            // A window with the same options is shown for comparison, so the expected size does
            // not depend on the screen the test runs on.
            reference.show();
            QCOMPARE(opened->size(), reference.size());
        } else {
            QCOMPARE(opened->size(), QSize(1280, 720));
        }
    }

    void pagesThatCannotOpenWindows()
    {
        // An ordinary application page opens no window of its own.
        LauncherWindow* plain = launch("PLAINAPP");
        QVERIFY(plain);
        // (The engine answers such a window.open with undefined.)
        QCOMPARE(run(plain, QString("window.open('%1') == null").arg(m_server.url("/x").toString())).toBool(), true);
        QCOMPARE(orlixWebManager::windowList().size(), 1);

        // Nor does an HbbTV page that no window shows.
        const int topLevels = QApplication::topLevelWidgets().size();
        WebPageHbbtv lonePage;
        // Opening windows is allowed explicitly, so the refusal comes from the missing window and
        // not from the setting.
        lonePage.settings()->setAttribute(QWebSettings::JavascriptCanOpenWindows, true);
        lonePage.mainFrame()->setHtml("<p>alone</p>");
        QCOMPARE(lonePage.mainFrame()->evaluateJavaScript("window.open('about:blank') == null").toBool(), true);
        // Comparing the number of top-level widgets also catches a window that was created
        // although the script got nothing back.
        QCOMPARE(QApplication::topLevelWidgets().size(), topLevels);

        // Nor one whose window has gone.
        WindowOptions options;
        options.enableHbbtv = true;
        auto* page = new OpenerPage;
        // The page is given no parent here, so it survives the window. It must notice that its
        // window is gone and return null instead of using a stale pointer.
        delete new LauncherWindow(page, &options);
        QCOMPARE(page->createWindow(QWebPage::WebBrowserWindow), static_cast<QWebPage*>(nullptr));
        delete page;
    }

    void failedLoadShowsWhatTheBasePageShows()
    {
        // A refused connection fails at once on the local machine, without name lookup or a long
        // time-out.
        const QUrl refused(QString("http://127.0.0.1:%1/app").arg(closedPort()));
        WindowOptions options;
        options.enableHbbtv = true;
        options.enableErrorPage = true;
        LauncherWindow window(nullptr, &options);
        QSignalSpy finished(window.page(), &QWebPage::loadFinished);
        window.load(refused);
        QVERIFY(finished.wait(20000));

        // The plain base page loads the same address, and its result serves as the expected text.
        // The test thus holds whatever the engine's error page says.
        QWebApplication base;
        QSignalSpy baseFinished(&base, &QWebPage::loadFinished);
        base.mainFrame()->load(refused);
        QVERIFY(baseFinished.wait(20000));

        const QString html = frameOf(&window)->toHtml();
        QCOMPARE(html, base.mainFrame()->toHtml());
        QVERIFY2(!html.contains("Press Exit key"), qPrintable(html));
        // Spatial navigation stays off here, unlike on the time-out page of an ordinary launcher
        // window.
        QVERIFY(!window.page()->settings()->testAttribute(QWebSettings::SpatialNavigationEnabled));
    }

private:
    // Launches app at a page of the server; its window once the page has loaded, else null.
    LauncherWindow* launch(const QString& app)
    {
        // Each application gets its own path, for example /hbbapp for HBBAPP, so the address shows
        // whose page was loaded.
        const QUrl url = m_server.url("/" + app.toLower());
        m_manager->doStartApp(app, url.toString());
        // value(0) gives null for an empty list instead of failing. The first entry is the new
        // window only if no other was open, which cleanup() provides for.
        LauncherWindow* window = orlixWebManager::windowList().value(0);
        const bool loaded = window && QTest::qWaitFor([&] {
            // Both conditions are needed, because the address can change before the text of the
            // new document is there.
            return frameOf(window)->url() == url && frameOf(window)->toPlainText() == "page";
        }, 20000);
        return loaded ? window : nullptr;
    }

    // Declared first and so destroyed last, after the server and the base options.
    QScopedPointer<TestEnvironment> m_env;
    HttpTestServer m_server;
    WindowOptions m_base;
    orlixWebManager* m_manager = nullptr;
};

QTEST_MAIN(tst_ScriptWindows)
#include "tst_scriptwindows.moc"
