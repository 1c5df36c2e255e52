// The manager's window list, its current window and the wait for every window to close.
#include "manager/orlixwebmanager.h"
#include "testenvironment.h"
#include "window/launcherwindow.h"

#include <QtTest>

#include <thread>

// The HbbTV library's own window class is recognised by its class name.
class YVKWindow : public LauncherWindow {
    Q_OBJECT
};

class tst_ManagerCore : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_env.reset(new TestEnvironment("[SETTINGS]\n"));
        m_manager = orlixWebManager::getInstance(&m_base);
    }

    void isOneObject()
    {
        WindowOptions other;
        QCOMPARE(orlixWebManager::getInstance(&other), m_manager);
        QCOMPARE(orlixWebManager::getInstance(nullptr), m_manager);
        QCOMPARE(m_manager->defaultOptions(), &m_base);
        QVERIFY(orlixWebManager::isInitialized());
    }

    void announcesItselfToTheMemoryMonitor()
    {
        QVERIFY(m_env->postedEvents().contains("YVKLauncherMemoryMonitor NotifyGuardYVKLauncherStandby"));
    }

    void waitReturnsAtOnceWithoutWindows()
    {
        QVERIFY(orlixWebManager::windowList().isEmpty());
        m_manager->waitAllWebAppClosed();
    }

    // The current window is the launcher window on screen that was activated last: while one is
    // on screen, the keyboard or another window taking the focus, or the current one closing,
    // never leaves the middleware without a window to address.
    void currentWindowIsTheLatestActivatedOnScreen()
    {
        LauncherWindow* first = adopt(new LauncherWindow());
        QVERIFY(activate(first));
        QCOMPARE(orlixWebManager::getCurrentLauncherWindow(), first);

        QWidget other; // the keyboard, a dialog
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QCOMPARE(orlixWebManager::getCurrentLauncherWindow(), first);

        QPointer<LauncherWindow> second = adopt(new LauncherWindow());
        QVERIFY(activate(second));
        QCOMPARE(orlixWebManager::getCurrentLauncherWindow(), second.data());
        second->close();
        QCOMPARE(orlixWebManager::getCurrentLauncherWindow(), first);
        // The window that shows next takes the remote's keys.
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(first));

        YVKWindow* hbbtvWindow = new YVKWindow();
        QVERIFY(activate(hbbtvWindow));
        QCOMPARE(orlixWebManager::getCurrentLauncherWindow(), static_cast<LauncherWindow*>(nullptr));
        delete hbbtvWindow;

        first->hide();
        QCOMPARE(orlixWebManager::getCurrentLauncherWindow(), static_cast<LauncherWindow*>(nullptr));
        closeAllAndWait();
    }

    void scriptWindowsAreCountedAndUncounted()
    {
        const int before = m_manager->webAppCount();
        LauncherWindow* window = adopt(new LauncherWindow());
        QCOMPARE(m_manager->webAppCount(), before + 1);
        QVERIFY(orlixWebManager::windowList().contains(window));
        QCOMPARE(window->property("IGNORE_PATCH").toBool(), true);
        delete window;
        QCOMPARE(m_manager->webAppCount(), before);
        QVERIFY(orlixWebManager::windowList().isEmpty());
        QVERIFY(m_env->postedEvents().contains("CVN YVKLAUNCHER_CSP_CLOSED"));
    }

    void fullUpdateSkipsThePatchProperty()
    {
        qputenv("FullUpdate", "1");
        LauncherWindow* window = adopt(new LauncherWindow());
        qunsetenv("FullUpdate");
        QVERIFY(!window->property("IGNORE_PATCH").isValid());
        delete window;
    }

    void forceExitClosesInReverseOrderAndWakesTheWaiter()
    {
        QStringList closedOrder;
        for (const char* name : {"first", "second", "third"}) {
            WindowOptions options;
            options.appName = name;
            LauncherWindow* window = adopt(new LauncherWindow(nullptr, &options));
            connect(window, &LauncherWindow::windowClosed, this,
                    [&closedOrder, window] { closedOrder << window->appName(); });
        }
        const int postedBefore = m_env->postedEvents().count("CVN YVKLAUNCHER_CSP_CLOSED");

        std::atomic<bool> resumed{false};
        std::thread waiter([this, &resumed] {
            m_manager->emitIpcForceExitAllApps(); // queued to the main thread, as the service does
            m_manager->waitAllWebAppClosed();
            resumed = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(resumed.load(), 20000);
        waiter.join();

        QCOMPARE(closedOrder, QStringList({"third", "second", "first"}));
        QCOMPARE(m_manager->webAppCount(), 0);
        QCOMPARE(m_env->postedEvents().count("CVN YVKLAUNCHER_CSP_CLOSED"), postedBefore + 3);
        const QStringList calls = m_env->apmCalls();
        QVERIFY(calls.filter("APM_ReleaseResource").size() >= 1);
        QVERIFY(calls.filter("APM_ReleaseFocus").size() >= 1);
    }

    void destroyedStrangerChangesNothingButIsReported()
    {
        const int postedBefore = m_env->postedEvents().count("CVN YVKLAUNCHER_CSP_CLOSED");
        const int countBefore = m_manager->webAppCount();
        QObject stranger;
        QMetaObject::invokeMethod(m_manager, "onDestroyed", Q_ARG(QObject*, &stranger));
        QCOMPARE(m_manager->webAppCount(), countBefore);
        QCOMPARE(m_env->postedEvents().count("CVN YVKLAUNCHER_CSP_CLOSED"), postedBefore + 1);
    }

private:
    static bool activate(QWidget* window)
    {
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window);
    }

    LauncherWindow* adopt(LauncherWindow* window)
    {
        QMetaObject::invokeMethod(m_manager, "onCreateWindowByJS", Q_ARG(LauncherWindow*, window));
        return window;
    }

    void closeAllAndWait()
    {
        m_manager->onForceExitAllApps();
        QTRY_VERIFY(orlixWebManager::windowList().isEmpty());
    }

    QScopedPointer<TestEnvironment> m_env;
    WindowOptions m_base;
    orlixWebManager* m_manager = nullptr;
};

QTEST_MAIN(tst_ManagerCore)
#include "tst_manager_core.moc"
