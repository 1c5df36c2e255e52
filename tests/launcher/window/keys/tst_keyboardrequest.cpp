// Keys on a window the manager launched: the keyboard request opens the manager's keyboard,
// and Exit removes the real checkpoint file.
#include "manager/orlixwebmanager.h"
#include "osk/orlixsoftwarekeyboard.h"
#include "testenvironment.h"
#include "window/launcherwindow.h"

#include <QWebFrame>
#include <QWebPage>
#include <QtTest>

// The section name and URL are the ones launchForm() passes to doStartApp.
static const char kSettings[] = R"([SETTINGS]

[FORM]
URL=about:blank#form
ENABLE_OSK=1
EXIT_KEY_CLOSE_WINDOW=1
)";

class tst_KeyboardRequest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The variables must point at the temporary places before the manager is first asked for.
        m_env.reset(new TestEnvironment(kSettings));
        m_manager = orlixWebManager::getInstance(&m_base);
    }

    void cleanup()
    {
        m_manager->onForceExitAllApps();
        // Windows go away through the event loop, and launchForm() fails unless its own window is
        // the only one, so leftovers must be gone before the next test.
        QTRY_VERIFY(orlixWebManager::windowList().isEmpty());
    }

    void returnOnAFieldReachesTheManager()
    {
        LauncherWindow* window = launchForm();
        QVERIFY(window);
        orlixSoftwareKeyboard* keyboard = m_manager->softwareKeyboard();
        QVERIFY(!keyboard->isVisible());
        QTest::keyClick(window->getView(), Qt::Key_Return);
        QVERIFY(keyboard->isVisible());
        QCOMPARE(keyboard->targetWidget(), window->getView());
        QCOMPARE(keyboard->focusedElement().attribute("id"), QString("f"));
        // The call goes by name through the meta-object system. In the same thread it runs
        // directly, so the next check needs no wait.
        QMetaObject::invokeMethod(m_manager, "hideSoftwareKeyboard");
        QVERIFY(!keyboard->isVisible());
    }

    void exitRemovesTheCheckpoint()
    {
        // Exit deletes the window, so a guarded pointer is needed to see it become null.
        QPointer<LauncherWindow> window = launchForm();
        QVERIFY(window);
        const QString checkpoint = m_env->deviceRoot() + "/dev/shm/YVKLauncher.checkpoint";
        // Waiting until the file exists gives the later check its meaning: a checkpoint that was
        // never written would also be absent after Exit.
        QTRY_VERIFY(QFile::exists(checkpoint));
        QKeyEvent exit(QEvent::KeyRelease, LauncherWindow::ExitKey, Qt::NoModifier);
        QApplication::sendEvent(window->getView(), &exit);
        QTRY_VERIFY(!window);
        QVERIFY(!QFile::exists(checkpoint));
        QTRY_VERIFY(orlixWebManager::windowList().isEmpty());
    }

private:
    // The form application with its field focused, or null.
    LauncherWindow* launchForm()
    {
        m_manager->doStartApp("FORM", "about:blank#form");
        if (orlixWebManager::windowList().size() != 1)
            return nullptr;
        LauncherWindow* window = orlixWebManager::windowList().first();
        // The page content is replaced under the same URL the application was started with.
        window->page()->mainFrame()->setHtml("<input id=f>", QUrl("about:blank#form"));
        if (!QTest::qWaitForWindowActive(window))
            return nullptr;
        // The script yields true only once the field exists and holds the focus. The "f &&" guard
        // keeps it from throwing while the field is missing, so qWaitFor can simply run it again.
        const char focus[] = "var f = document.getElementById('f'); f && f.focus(); document.activeElement === f";
        QWebFrame* frame = window->page()->mainFrame();
        if (!QTest::qWaitFor([&] { return frame->evaluateJavaScript(focus).toBool(); }, 10000))
            return nullptr;
        return window;
    }

    QScopedPointer<TestEnvironment> m_env;
    WindowOptions m_base;
    orlixWebManager* m_manager = nullptr;
};

QTEST_MAIN(tst_KeyboardRequest)
#include "tst_keyboardrequest.moc"
