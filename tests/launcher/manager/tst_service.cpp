// The service's callbacks as the service thread calls them: launching, closing, the current
// window's geometry and visibility, resolution, display path, queries, page calls, order, and
// the refusal while the launcher closes down.
#include "manager/orlixwebmanager.h"
#include "manager/serviceadapter.h"
#include "testenvironment.h"
#include "toolkit/displaypath.h"
#include "toolkit/webengineextensions.h"
#include "window/launcherwindow.h"

#include <QWebFrame>
#include <QWebPage>
#include <QtTest>

#include <cstring>
#include <thread>

namespace {

// Runs a callback on a thread of its own, as the service does, and waits for it while the
// main thread keeps serving events.
template <typename Callback>
void onServiceThread(Callback callback)
{
    // Written by the service thread and polled by the main thread, so it has to be atomic. Joining
    // straight away would block the main thread, and a callback that waits for windows to close,
    // such as command 10, would never return.
    std::atomic<bool> done{false};
    std::thread service([&] {
        callback();
        done = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(done.load(), 20000);
    service.join();
}

// The lambda copies only the pointer. The text stays valid because onServiceThread() returns after
// the callback has finished with it.
void command(int code, const char* args)
{
    onServiceThread([=] { ServiceAdapter::receiveCommand(code, args); });
}

// The buffer is filled with 0x7f beforehand, so a query that writes nothing is recognised by
// getting all of those bytes back.
QByteArray query(int code, unsigned size)
{
    QByteArray answer(int(size), '\x7f');
    onServiceThread([&] { ServiceAdapter::receiveQuery(code, size, answer.data()); });
    return answer;
}

QStringList s_messages;

// Keeps every message type. Tests look texts up with contains(), which on a string list needs the
// whole message to match, or with filter(), which accepts a part of it.
void collect(QtMsgType, const QMessageLogContext&, const QString& message)
{
    s_messages << message;
}

} // namespace

// All tests share one manager and run in the order of their declaration. Commands go in through
// ServiceAdapter on a second thread and mostly take effect later in the main thread, so results
// are polled with QTRY macros; where nothing should happen, a fixed wait gives it time to go
// wrong.
class tst_Service : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // NEWS has a section of its own, without a URL: a launch by its name alone opens it.
        m_env.reset(new TestEnvironment("[SETTINGS]\n\n[NEWS]\n"));
        // m_base names no application and no URL, so the run starts with an empty window list and
        // each test launches what it needs.
        m_manager = orlixWebManager::getInstance(&m_base);
        qInstallMessageHandler(collect);
    }

    void init() { s_messages.clear(); }

    void cleanup()
    {
        // Command 10 returns only when the windows are gone, so the list can be checked at once
        // without polling.
        command(10, "");
        QVERIFY(orlixWebManager::windowList().isEmpty());
    }

    void launchForms_data()
    {
        QTest::addColumn<QByteArray>("args");
        QTest::addColumn<QString>("app");
        QTest::addColumn<QString>("url");
        QTest::newRow("name and url") << QByteArray("NEWS^about:blank#u") << "NEWS" << "about:blank#u";
        QTest::newRow("name alone") << QByteArray("NEWS") << "NEWS" << "";
        // Only exactly two fields are taken as name and URL. With a third, the launch falls back
        // to the name alone and the URL is lost.
        QTest::newRow("three fields") << QByteArray("NEWS^about:blank#u^x") << "NEWS" << "";
        // Empty fields go before the counting: "^^NEWS^^about:blank#u^" leaves NEWS and
        // about:blank#u, which is a valid pair.
        QTest::newRow("empty fields dropped") << QByteArray("^^NEWS^^about:blank#u^") << "NEWS" << "about:blank#u";
        QTest::newRow("name as sent") << QByteArray("news^about:blank#u") << "news" << "about:blank#u";
    }

    void launchForms()
    {
        QFETCH(QByteArray, args);
        QFETCH(QString, app);
        QFETCH(QString, url);
        command(3, args.constData());
        QTRY_COMPARE(orlixWebManager::windowList().size(), 1);
        LauncherWindow* window = orlixWebManager::windowList().first();
        QCOMPARE(window->appName(), app);
        // A launch without a URL yields a list holding one empty string, not an empty list.
        QCOMPARE(window->urls(), QStringList{url});
    }

    void emptyLaunchAndPortalOpenNothing()
    {
        command(3, "");
        // The portal's name is refused even with a URL. The match is on the full name, as
        // WEBPORTALX launches in a later test.
        command(3, "WEBPORTAL^http://ignored/");
        QTest::qWait(100);
        QVERIFY(orlixWebManager::windowList().isEmpty());
        QVERIFY(s_messages.contains("Warning, command is empty."));
    }

    void currentWindowGeometryAndVisibility()
    {
        LauncherWindow* window = launchActive("NEWS^about:blank#g");
        // Both resize and move need two numbers. A single one is reported and leaves the window
        // alone.
        command(13, "800");
        QTRY_VERIFY(s_messages.contains("Warning, RESIZE command fails."));
        command(14, "10");
        QTRY_VERIFY(s_messages.contains("Warning, MOVE command fails."));
        window->showNormal();
        command(13, "800^600");
        QTRY_COMPARE(window->size(), QSize(800, 600));
        command(14, "30^40");
        QTRY_COMPARE(window->pos(), QPoint(30, 40));
        command(16, "");
        QTRY_VERIFY(!window->isVisible());
        // The window is hidden already, so a second hide has nothing to act on and must report
        // failure.
        command(16, "");
        QTRY_VERIFY(s_messages.contains("Warning, HIDE command fails."));
    }

    void closeByNameOrCurrent()
    {
        LauncherWindow* first = launchActive("NEWS^about:blank#a");
        launchActive("FLINGO^about:blank#b");
        // The guarded pointer turns null if the window is deleted, so the checks below can show
        // that NEWS survived.
        QPointer<LauncherWindow> news(first);
        command(12, "FLINGO");
        QTRY_COMPARE(orlixWebManager::windowList().size(), 1);
        // With FLINGO gone, NEWS is made active explicitly, because an empty name addresses the
        // current window.
        QApplication::setActiveWindow(news);
        command(12, ""); // the page decides: NEWS may not close on Exit
        QTest::qWait(100);
        QVERIFY(news);
        command(12, "NOSUCHAPP");
        QTest::qWait(100);
        QCOMPARE(orlixWebManager::windowList().size(), 1);
    }

    void resolution_data()
    {
        QTest::addColumn<bool>("applyToAll");
        QTest::newRow("to the active window") << false;
        QTest::newRow("to every window") << true;
    }

    void resolution()
    {
        QFETCH(bool, applyToAll);
        // The switch is read from APPLY_CHANGE_RESOLUTION at construction; flip it directly.
        setApplyChangeResolution(applyToAll);
        LauncherWindow* other = launchActive("NEWS^about:blank#1");
        LauncherWindow* active = launchActive("NEWS^about:blank#2");
        other->showNormal();
        active->showNormal();
        // Both windows have just been shown again, so the active one is set explicitly; without
        // applyToAll it alone should change size.
        QApplication::setActiveWindow(active);
        command(17, "1920");
        QTRY_VERIFY(s_messages.contains("Warning, Change UI Resolution command fails."));
        command(17, "960^540");
        QTRY_COMPARE(active->size(), QSize(960, 540));
        // One comparison covers both rows: the other window has the new size exactly when the
        // switch is on.
        QCOMPARE(other->size() == QSize(960, 540), applyToAll);
        QCOMPARE(m_manager->getResolutionWidth(), 960);
        QCOMPARE(hardwareLayerSize(), QSize(960, 540));
        // The switch and the resolution live in the shared manager and would otherwise carry over
        // into later tests.
        setApplyChangeResolution(false);
        m_manager->setResolution(0, 0);
    }

    void displayPath()
    {
        command(19, "1");
        QTRY_COMPARE(::displayPath(), 1);
        command(19, "0");
        QTRY_COMPARE(::displayPath(), 0);
        command(19, "2");
        QTRY_VERIFY(s_messages.contains("Warning, unknown mode!"));
        // Two arguments are refused, and this message is expected as soon as the command returns.
        // The path still being 0 shows that neither bad command changed it.
        command(19, "1^2");
        QVERIFY(s_messages.contains("Warning, The number of argument is wrong."));
        QCOMPARE(::displayPath(), 0);
    }

    void unhandledCommandsAndQueries()
    {
        command(7, "a^b");
        command(15, "");
        QVERIFY(s_messages.contains("ERROR: SAMBATV_API not supported."));
        QCOMPARE(query(2, 8), QByteArray(8, '\x7f'));
        QCOMPARE(query(5, 8), QByteArray(8, '\x7f'));
        QVERIFY(s_messages.contains("Warning, query [5] not handled!"));
    }

    void runningApplicationQuery()
    {
        QCOMPARE(query(1, 16), QByteArray(16, '\x7f'));
        QVERIFY(s_messages.contains("Warning, active window can not be recognized."));
        // The name has 10 characters and needs 11 bytes with its terminating null. A buffer of 10
        // is therefore refused and left untouched, while 16 is enough.
        launchActive("WEBPORTALX^about:blank#q");
        QCOMPARE(query(1, 10), QByteArray(10, '\x7f'));
        QVERIFY(s_messages.contains("Warning, return string is larger than buffer size."));
        QCOMPARE(query(1, 16).left(11), QByteArray("WEBPORTALX\0", 11));
    }

    void pageCalls()
    {
        LauncherWindow* window = launchActive("NEWS^about:blank#p");
        onServiceThread([] { ServiceAdapter::loadPage("about:blank#loaded", 0); });
        QTRY_COMPARE(window->page()->mainFrame()->url(), QUrl("about:blank#loaded"));
        // The second argument is the window's index. With one window open, 5 matches none and 99
        // makes the adapter log the open windows; neither may change the loaded page.
        onServiceThread([] { ServiceAdapter::loadPage("about:blank#nowhere", 5); });
        onServiceThread([] { ServiceAdapter::loadPage("about:blank#listed", 99); });
        QTRY_VERIFY(!s_messages.filter("LauncherWindow[0]=NEWS").isEmpty());
        QTest::qWait(100);
        QCOMPARE(window->page()->mainFrame()->url(), QUrl("about:blank#loaded"));
        onServiceThread([] { ServiceAdapter::setPageVisible(0, 0); });
        QTRY_VERIFY(!window->isVisible());
        onServiceThread([] { ServiceAdapter::setPageVisible(1, 0); });
        QTRY_VERIFY(window->isVisible());
        // Key and mouse events are answered with 1 directly, so no service thread is needed.
        QCOMPARE(ServiceAdapter::receiveKeyEvent(1, 2, 3, 4), 1);
        QCOMPARE(ServiceAdapter::receiveMouseEvent(1, 2, 3, 4, 5, 6, 7), 1);
    }

    void burstIsCarriedOutInOrder()
    {
        LauncherWindow* window = launchActive("NEWS^about:blank#o");
        window->showNormal();
        // Sends 300^300 up to 700^700 from one thread without waiting between them. Ending at 700
        // shows that the last command sent is the last carried out. Each text is a temporary that
        // dies when its call returns.
        onServiceThread([] {
            for (int size = 300; size <= 700; size += 100)
                ServiceAdapter::receiveCommand(13, QByteArray::number(size) + "^" + QByteArray::number(size));
        });
        QTRY_COMPARE(window->size(), QSize(700, 700));
    }

    void forceExitWaitsForEveryWindow()
    {
        launchActive("NEWS^about:blank#x");
        launchActive("NEWS^about:blank#y");
        // Set only after the callback returns. Since the list is then checked without polling, the
        // command must have held the service thread until both windows were gone.
        std::atomic<bool> resumed{false};
        std::thread service([&] {
            ServiceAdapter::receiveCommand(10, "");
            resumed = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(resumed.load(), 20000);
        service.join();
        QVERIFY(orlixWebManager::windowList().isEmpty());
    }

    // Last: once the application is about to quit, nothing is carried out any more.
    void everythingIsRefusedWhileClosingDown()
    {
        // Nothing here undoes this, so a test placed after it could launch nothing. The cleanup()
        // that follows still sends command 10, which has to return even now.
        m_manager->onAboutToClose();
        command(3, "NEWS^about:blank#late");
        QTest::qWait(100);
        QVERIFY(orlixWebManager::windowList().isEmpty());
        QCOMPARE(query(1, 16), QByteArray(16, '\x7f'));
        QCOMPARE(ServiceAdapter::receiveKeyEvent(1, 2, 3, 4), 1);
        QVERIFY(orlixWebManager::getCurrentLauncherWindow() == nullptr);
    }

private:
    // Returns null if the list has not grown by exactly one within 10 seconds. It takes the last
    // entry as the new window and activates it, since commands without a name go to the active
    // window. Call it from the main thread, because the wait serves the events that build the
    // window.
    LauncherWindow* launchActive(const char* args)
    {
        const int before = orlixWebManager::windowList().size();
        command(3, args);
        if (!QTest::qWaitFor([&] { return orlixWebManager::windowList().size() == before + 1; }, 10000))
            return nullptr;
        LauncherWindow* window = orlixWebManager::windowList().last();
        QApplication::setActiveWindow(window);
        return window;
    }

    void setApplyChangeResolution(bool on) { m_manager->setApplyChangeResolution(on); }

    QScopedPointer<TestEnvironment> m_env;
    WindowOptions m_base;
    orlixWebManager* m_manager = nullptr;
};

QTEST_MAIN(tst_Service)
#include "tst_service.moc"
