// The DIAL client's exit request, with the manager and real windows: it closes YouTube when
// YouTube is the application on screen, whatever was launched last, and nothing else.
#include "manager/orlixwebmanager.h"
#include "shell/dialexitrequest.h"
#include "shell/launcherapplication.h"
#include "testenvironment.h"
#include "window/launcherwindow.h"

#include <QPointer>
#include <QtTest>

class tst_DialExit : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Both close on Exit: only the application on screen decides which one goes.
        m_env.reset(new TestEnvironment("[SETTINGS]\n\n"
                                        "[YOUTUBE]\nURL=about:blank#youtube\nEXIT_KEY_CLOSE_WINDOW=1\n\n"
                                        "[NEWS]\nURL=about:blank#headlines\nEXIT_KEY_CLOSE_WINDOW=1\n"));
        // The command line's record, as the program hands it over.
        m_manager = orlixWebManager::getInstance(&windowOptions);
        DialExitRequest::instance();
    }

    void cleanup()
    {
        m_manager->onForceExitAllApps();
        QTRY_VERIFY(orlixWebManager::windowList().isEmpty());
    }

    void closesYouTubeOnlyWhileItIsTheCurrentApplication()
    {
        m_manager->doStartApp("YOUTUBE", "");
        m_manager->doStartApp("NEWS", "");
        QPointer<LauncherWindow> youtube = windowOf("YOUTUBE");
        QPointer<LauncherWindow> news = windowOf("NEWS");
        QVERIFY(youtube && news);
        QCOMPARE(orlixWebManager::getCurrentLauncherWindow(), news.data());

        requestExitAndLetItArrive();
        QVERIFY(youtube && news); // another application on screen: refused

        m_manager->requestClose(news, false);
        QTRY_VERIFY(!news);
        QCOMPARE(orlixWebManager::getCurrentLauncherWindow(), youtube.data());
        DialExitRequest::raiseFromSignalHandler();
        QTRY_VERIFY(!youtube);
    }

    void refusedWithoutAnyWindow()
    {
        requestExitAndLetItArrive();
        QVERIFY(orlixWebManager::windowList().isEmpty());
    }

private:
    static LauncherWindow* windowOf(const QString& appName)
    {
        for (LauncherWindow* window : orlixWebManager::windowList()) {
            if (window->appName() == appName)
                return window;
        }
        return nullptr;
    }

    // The request travels through a pipe that the event loop watches.
    static void requestExitAndLetItArrive()
    {
        DialExitRequest::raiseFromSignalHandler();
        QTest::qWait(300);
    }

    QScopedPointer<TestEnvironment> m_env;
    orlixWebManager* m_manager = nullptr;
};

QTEST_MAIN(tst_DialExit)
#include "tst_dialexit.moc"
