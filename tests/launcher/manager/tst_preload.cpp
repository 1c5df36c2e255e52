// Silent preloading: the order and the one-at-a-time chain of the preloaded pages, windows that
// nobody sees or counts, their deletion after the last layout, and the parsing of the list.
#include "httptestserver.h"
#include "manager/checkpointfile.h"
#include "manager/orlixwebmanager.h"
#include "manager/preloadlist.h"
#include "manager/silentpreloader.h"
#include "testenvironment.h"
#include "window/launcherwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QWebFrame>
#include <QWebPage>
#include <QtTest>

namespace {

const int kDeletionDelayMs = 1500;

// The paths the server was asked for, in order, among those given.
QStringList requestedAmong(const HttpTestServer& server, const QStringList& paths)
{
    QStringList requested;
    for (const HttpRequest& request : server.requests()) {
        if (paths.contains(request.path))
            requested << request.path;
    }
    return requested;
}

QStringList takeAll(PreloadList list)
{
    QStringList taken;
    QString app;
    QString url;
    while (list.takeNext(&app, &url))
        taken << app + "^" + url;
    return taken;
}

WindowOptions defaultOptionsOf(const QString& appName)
{
    WindowOptions options;
    options.appName = appName;
    return options;
}

} // namespace

class tst_Preload : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_server.setResponder([](const HttpRequest& request) -> QByteArray {
            if (request.path == "/hang")
                return QByteArray(); // never answered: the page never lays out
            return HttpTestServer::htmlResponse("<p>" + request.path.toUtf8() + "</p>");
        });
        // B's URL holds commas, which the settings reader splits into a list.
        const QString settings = QString("[SETTINGS]\n"
                                         "SILENT_PRELOAD=+B^%1+A^%2+nocaret+A^%3++A^%2\n\n"
                                         "[A]\nUSER_AGENT=preloaded-a\n")
                                     .arg(m_server.url("/b1?k=1,2").toString(), m_server.url("/a2").toString(),
                                          m_server.url("/a3").toString());
        m_env.reset(new TestEnvironment(settings));
        m_base.appName = "HOME";
        m_base.urls = QStringList{m_server.url("/home").toString()};
        m_manager = orlixWebManager::getInstance(&m_base);
        // Nothing has run yet: the first preload waits for the event loop.
        m_manager->preloader()->setDeletionDelay(kDeletionDelayMs);
    }

    void preloadsInOrderOnceEachAfterTheLastLayoutAndDeletesAfterTheDelay()
    {
        const QStringList paths{"/a2", "/a3", "/b1"};
        SilentPreloader* preloader = m_manager->preloader();
        QTRY_COMPARE_WITH_TIMEOUT(preloader->windows().size(), 3, 20000);
        // The last window lays out after it is created, so this is at most the time since then.
        QElapsedTimer sinceLastLayout;
        sinceLastLayout.start();
        const int releasesBefore = m_env->apmCalls().filter("APM_ReleaseFocus").size();

        // A's pages first, in their order, then B's; the repeated entry once.
        QTRY_COMPARE_WITH_TIMEOUT(requestedAmong(m_server, paths).size(), 3, 20000);
        QCOMPARE(requestedAmong(m_server, paths), paths);
        QVERIFY(m_server.requestsFor("/b1").first().target.endsWith("?k=1,2"));
        // Each with its application's options.
        QCOMPARE(m_server.headerOf("/a2", "User-Agent"), QByteArray("preloaded-a"));

        // Unseen, unlisted, uncounted, no checkpoint; the start-up application stays current.
        LauncherWindow* home = orlixWebManager::windowList().value(0);
        QCOMPARE(orlixWebManager::windowList().size(), 1);
        QCOMPARE(m_manager->webAppCount(), 1);
        QCOMPARE(preloader->windows().size(), 3);
        for (LauncherWindow* window : preloader->windows()) {
            QCOMPARE(window->windowOpacity(), 0.0);
            QVERIFY(window->isFullScreen());
            QCOMPARE(window->geometry(), window->screen()->geometry());
            QCOMPARE(window->windowOptions().useUiMode, 2);
        }
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(home));
        QCOMPARE(orlixWebManager::getCurrentLauncherWindow(), home);
        QStringList checkpoint;
        QVERIFY(CheckpointFile().read(&checkpoint));
        QCOMPARE(checkpoint.value(0), QString("HOME"));

        QTRY_VERIFY_WITH_TIMEOUT(preloader->windows().isEmpty(), kDeletionDelayMs + 20000);
        QVERIFY(sinceLastLayout.elapsed() >= kDeletionDelayMs - 100);
        // They never took the focus, so they give none back.
        QCOMPARE(m_env->apmCalls().filter("APM_ReleaseFocus").size(), releasesBefore);
        QCOMPARE(orlixWebManager::windowList(), QList<LauncherWindow*>{home});
    }

    void aPageThatNeverLaysOutStopsTheChain()
    {
        SilentPreloader preloader(defaultOptionsOf, &WindowContext::ofProcess);
        preloader.setDeletionDelay(100);
        preloader.start(PreloadList::parse(QString("A^%1+B^%2+C^%3")
                                               .arg(m_server.url("/first").toString(),
                                                    m_server.url("/hang").toString(),
                                                    m_server.url("/never").toString())));
        QTRY_VERIFY_WITH_TIMEOUT(!m_server.requestsFor("/hang").isEmpty(), 20000);
        QTest::qWait(1000);
        QVERIFY(m_server.requestsFor("/never").isEmpty());
        // Not the end of the list, so nothing is deleted.
        QCOMPARE(preloader.windows().size(), 2);
        preloader.destoryAllPreloads();
        QVERIFY(preloader.windows().isEmpty());
    }

    void aWindowClosedByItsPageIsNotDeletedTwice()
    {
        SilentPreloader preloader(defaultOptionsOf, &WindowContext::ofProcess);
        preloader.setDeletionDelay(60000);
        preloader.start(PreloadList::parse("A^" + m_server.url("/closing").toString()));
        QTRY_COMPARE(preloader.windows().size(), 1);
        preloader.windows().first()->closePage(true);
        QTRY_VERIFY(preloader.windows().isEmpty());
        preloader.destoryAllPreloads();
    }

    void parsing_data()
    {
        QTest::addColumn<QVariant>("setting");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("applications ascending, URLs as given")
            << QVariant("B^u1+A^u2+A^u3") << QStringList{"A^u2", "A^u3", "B^u1"};
        QTest::newRow("a repeated entry once") << QVariant("A^u+B^v+A^u") << QStringList{"A^u", "B^v"};
        QTest::newRow("empty entries skipped") << QVariant("++A^u++") << QStringList{"A^u"};
        QTest::newRow("no caret ignored") << QVariant("A+B^v") << QStringList{"B^v"};
        QTest::newRow("URL after the first caret") << QVariant("A^u^v") << QStringList{"A^u^v"};
        QTest::newRow("no URL ignored") << QVariant("A^+B^v") << QStringList{"B^v"};
        QTest::newRow("names compared as written") << QVariant("b^u+B^v") << QStringList{"B^v", "b^u"};
        QTest::newRow("commas split by the reader")
            << QVariant(QStringList{"A^http://h/?k=1", "2+B^v"}) << QStringList{"A^http://h/?k=1,2", "B^v"};
        QTest::newRow("empty") << QVariant("") << QStringList();
        QTest::newRow("absent") << QVariant() << QStringList();
    }

    void parsing()
    {
        QFETCH(QVariant, setting);
        QFETCH(QStringList, order);
        const PreloadList list = PreloadList::parse(setting);
        QCOMPARE(list.isEmpty(), order.isEmpty());
        QCOMPARE(takeAll(list), order);
    }

private:
    HttpTestServer m_server;
    QScopedPointer<TestEnvironment> m_env;
    WindowOptions m_base;
    orlixWebManager* m_manager = nullptr;
};

QTEST_MAIN(tst_Preload)
#include "tst_preload.moc"
