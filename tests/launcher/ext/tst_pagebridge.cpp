// What the window reports of its page: media state changes, the frame rate, and the commands it
// sends, with the trace lines a developer reads. (Hovered links are the developer tools'.)
#include "browserservice/orlixextbase.h"
#include "ext/orlixextfactoryconcrete.h"
#include "testenvironment.h"
#include "tracerecorder.h"
#include "window/launcherwindow.h"

#include <QStatusBar>
#include <QWebFrame>
#include <QWebPage>
#include <QtTest>


namespace {

// Drives real launcher windows and their pages and checks the trace lines and status bar text that
// result. Each test opens its windows through one helper that records them, acts on the window or
// its page, then searches what the shared trace recorder captured. The windows are deleted and the
// recorder is cleared after each test or data row, so a line that is found belongs to the test
// looking for it. The extension factory has to be registered before the first window is opened.
bool logged(const QString& text)
{
    return TraceRecorder::contains(text);
}

} // namespace

class tst_PageBridge : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_env.reset(new TestEnvironment("[SETTINGS]\n"));
        registerOrlixExtFactory(getOrlixExtFactoryConcrete());
        m_traces.reset(new TraceRecorder());
    }

    void cleanup()
    {
        // A QPointer turns null when its window is destroyed elsewhere, and deleting null does
        // nothing, so a window that is already gone needs no special case.
        for (const QPointer<LauncherWindow>& window : qAsConst(m_windows))
            delete window.data();
        m_windows.clear();
        TraceRecorder::clear();
    }

    void mediaStateChangesOfEitherPageKindReachTheWindow_data()
    {
        QTest::addColumn<bool>("hbbtv");
        QTest::newRow("application page") << false;
        QTest::newRow("hbbtv page") << true;
    }

    void mediaStateChangesOfEitherPageKindReachTheWindow()
    {
        QFETCH(bool, hbbtv);
        LauncherWindow* window = openWindow(2, hbbtv);
        // Checked before the call, so the line found afterwards cannot come from opening the
        // window.
        QVERIFY(!logged("LauncherWindow::onMediaPlayerStateChanged"));
        // invokeMethod() looks the name up at run time and returns false if the page has no such
        // method, so a page kind lacking it fails here and not at the trace check.
        QVERIFY(QMetaObject::invokeMethod(window->page(), "mediaPlayerStateChanged"));
        QVERIFY(logged("### >LauncherWindow::onMediaPlayerStateChanged["));
    }

    void frameRateGoesToTheDebugLineAndAVisibleStatusBar()
    {
        LauncherWindow* developer = openWindow(0);
        developer->page()->mainFrame()->setUrl(QUrl("about:blank#fps"));
        developer->show();
        developer->statusBar()->show();
        const QString title = developer->windowTitle();
        developer->updateFPS(42);
        QCOMPARE(developer->statusBar()->currentMessage(), QString("Current FPS: 42"));
        QVERIFY(logged("\"about:blank#fps\" : 42"));
        QCOMPARE(developer->windowTitle(), title);

        // Clears "Current FPS: 42" first. The empty message found after updateFPS(30) then shows
        // that a hidden bar is left alone.
        developer->statusBar()->showMessage(QString());
        developer->statusBar()->hide();
        developer->updateFPS(30);
        QCOMPARE(developer->statusBar()->currentMessage(), QString());

        LauncherWindow* application = openWindow(2);
        application->updateFPS(25);
        QVERIFY(!application->findChild<QStatusBar*>()); // not given one it never had
        QVERIFY(logged(" : 25"));
    }

    void commandsAreTraced()
    {
        LauncherWindow* window = openWindow(2);
        window->passCmdToPage("volumeUp");
        QVERIFY(logged("### >LauncherWindow::passCmdToPage[") && logged("cmd=volumeUp"));
    }

    // Whoever deletes the object (a page cannot), the window must not keep a dangling one.
    void aDeletedObjectLeavesTheWindowWithout()
    {
        LauncherWindow* window = openWindow(2);
        window->page()->mainFrame()->setHtml("<html><body>x</body></html>", QUrl("http://127.0.0.1/"));
        QVERIFY(window->getOrlixExt());
        delete window->getOrlixExt();
        QVERIFY(!window->getOrlixExt());
        window->passCmdToPage("volumeUp"); // no object to carry it, and no crash
    }

private:
    LauncherWindow* openWindow(int uiMode, bool hbbtv = false)
    {
        WindowOptions options;
        options.useUiMode = uiMode;
        options.enableHbbtv = hbbtv;
        options.appName = "NEWS";
        auto* window = new LauncherWindow(nullptr, &options);
        m_windows << window;
        return window;
    }

    // Members are destroyed in reverse order, so the environment outlives the recorder.
    QScopedPointer<TestEnvironment> m_env;
    QScopedPointer<TraceRecorder> m_traces;
    QList<QPointer<LauncherWindow>> m_windows;
};

QTEST_MAIN(tst_PageBridge)
#include "tst_pagebridge.moc"
