// The window made ahead for the next launch: when it is made, that a launch takes it and it then
// is the window a launch would have built, what it never is (shown, listed, current), and that it
// goes when memory runs short.
#include "httptestserver.h"
#include "browserservice/pavlovacookiejar.h"
#include "ext/orlixext.h"
#include "manager/memoryrelief.h"
#include "manager/orlixwebmanager.h"
#include "manager/sparewindow.h"
#include "manager/windowregistry.h"
#include "page/webpageextsettings.h"
#include "testenvironment.h"
#include "toolkit/webattributes.h"
#include "window/launcherwindow.h"

#include <QApplication>
#include <QBackingStore>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QPointer>
#include <QWebFrame>
#include <QWebPage>
#include <QtTest>

namespace {

const char kSettings[] = R"([SETTINGS]
LOADING_ICON_FILE=%1

[PLAIN]

[TUNED]
USER_AGENT=TunedTV/1.0
SPATIAL_NAVI=1
LOCAL_STORAGE=1
FILE_ACCESS_HTTP=1
JAVASCRIPT_OPEN_WINDOW=1
DISABLE_CLOSE_WINDOW=1
USE_DEFAULT_PAGEACTION=1
PROXY=127.0.0.1:3128
FORCE_REFERER_HEADER=0
DISK_CACHE=1
DISK_COOKIE=0
USE_LOADING_ICON=1
ENABLE_OSK=1
PAGE_LOADING_TIMEOUT=30

[CLOUDTV]

[FLINGO]

[HBBTVAPP]
ENABLE_HBBTV=1

[GRAPHICS]
USE_GRAPHICSVIEW=1
)";

// What a launch makes of a window, as far as the application and its pages can tell.
QStringList describe(LauncherWindow* window)
{
    QWebPage* page = window->page();
    QStringList facts;
    facts << QString("page %1").arg(page->metaObject()->className())
          << QString("view %1").arg(window->getView()->metaObject()->className())
          << QString("flags %1").arg(int(window->windowFlags()))
          << QString("ignore patch %1").arg(window->property("IGNORE_PATCH").toBool())
          << QString("double buffer %1").arg(window->property("_q_DirectFBDoubleBuffer").toInt())
          << QString("user agent %1").arg(window->page()->mainFrame()->evaluateJavaScript("navigator.userAgent").toString());
    for (int attribute : {5, 11, 12, 13, 14, 17, 19, 21, 22, 24, 25, 26, 30, 33})
        facts << QString("attribute %1 %2").arg(attribute).arg(
                     platformAttribute(page->settings(), PlatformWebAttribute(attribute)));
    QNetworkAccessManager* network = page->networkAccessManager();
    facts << QString("disk cache %1").arg(network->cache() != nullptr)
          << QString("proxy %1:%2").arg(network->proxy().hostName()).arg(network->proxy().port())
          << QString("cookies on disk %1").arg(getBrowserCookieJarInstance()->isDiskStorageEnabled())
          << QString("loading icon %1").arg(window->findChild<QLabel*>() != nullptr)
          << QString("extension %1").arg(window->getOrlixExt() != nullptr)
          << QString("keyboard object %1").arg(
                 window->page()->mainFrame()->evaluateJavaScript("typeof skExt").toString());
    return facts;
}

// The pixels of a window's buffer; null while it has none.
const uchar* bufferOf(QWidget* window)
{
    QBackingStore* store = window->backingStore();
    auto* image = store ? dynamic_cast<QImage*>(store->paintDevice()) : nullptr;
    return image && !image->isNull() ? image->constBits() : nullptr;
}

// How many network managers' threads the process runs (Qt names each after its manager).
int networkThreads()
{
    int count = 0;
    for (const QFileInfo& task : QDir("/proc/self/task").entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(task.filePath() + "/comm");
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("QNetworkAccessM"))
            ++count;
    }
    return count;
}

// Counts the resize events a widget receives.
class ResizeCounter : public QObject {
public:
    explicit ResizeCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::Resize;
        return false;
    }
};

} // namespace

class tst_SpareWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_env.reset(new TestEnvironment(
            QString(kSettings).arg(qEnvironmentVariable("YVK_SOURCE_DIR") + "/launcher/resources/loading.gif")));
        m_manager = orlixWebManager::getInstance(&m_base);
        m_spare = m_manager->spareWindow();
    }

    void cleanup()
    {
        m_manager->onForceExitAllApps();
        QTRY_VERIFY(orlixWebManager::windowList().isEmpty());
    }

    // Idle after a start without an application, and again once a close is done.
    void madeWhileIdleAndTakenByTheNextLaunch()
    {
        QTRY_VERIFY(m_spare->isReady());
        const QList<QWidget*> before = QApplication::topLevelWidgets();
        LauncherWindow* spare = sparesAmong(before);
        QVERIFY(spare);
        QVERIFY(!spare->isVisible());
        QVERIFY(orlixWebManager::windowList().isEmpty());
        QCOMPARE(orlixWebManager::getCurrentLauncherWindow(), nullptr);
        const uchar* madeAhead = bufferOf(spare);
        QVERIFY(madeAhead);
        ResizeCounter viewResizes(spare->getView());
        QTRY_VERIFY(networkThreads() > 0); // a thread names itself once it runs
        const int threadsMadeAhead = networkThreads();

        m_manager->doStartApp("PLAIN", m_server.url("/plain").toString());
        QCOMPARE(orlixWebManager::windowList(), QList<LauncherWindow*>{spare});
        QVERIFY(!m_spare->isReady()); // a launch is no time to make the next one
        QVERIFY(spare->isVisible());
        QCOMPARE(spare->objectName(), QString("WebApp"));
        QTRY_COMPARE(spare->page()->mainFrame()->url(), m_server.url("/plain"));
        QVERIFY(QTest::qWaitForWindowExposed(spare));
        QCOMPARE(bufferOf(spare), madeAhead); // the first paint went into the buffer made ahead
        QCOMPARE(viewResizes.count, 0); // laid out ahead: showing it does not lay the page out again
        QCOMPARE(networkThreads(), threadsMadeAhead); // the page loaded over the thread started ahead

        spare->closePage(true);
        QTRY_VERIFY(orlixWebManager::windowList().isEmpty());
        QTRY_VERIFY(m_spare->isReady());
    }

    // Whatever the options, a taken spare is the window a launch would have built; kinds the
    // spare does not fit are built whole.
    void aTakenSpareIsTheWindowALaunchBuilds_data()
    {
        QTest::addColumn<QString>("app");
        QTest::addColumn<bool>("fits");
        QTest::newRow("plain") << "PLAIN" << true;
        QTest::newRow("every per-application option") << "TUNED" << true;
        QTest::newRow("double buffered") << "CLOUDTV" << true;
        QTest::newRow("frameless") << "FLINGO" << true;
        QTest::newRow("hbbtv page") << "HBBTVAPP" << false;
        QTest::newRow("graphics view") << "GRAPHICS" << false;
    }

    void aTakenSpareIsTheWindowALaunchBuilds()
    {
        QFETCH(QString, app);
        QFETCH(bool, fits);
        m_spare->drop();
        const QStringList built = describeLaunch(app, "/built");
        m_spare->prepareAfter(0);
        QTRY_VERIFY(m_spare->isReady());
        QPointer<LauncherWindow> spare = sparesAmong(QApplication::topLevelWidgets());
        const QStringList taken = describeLaunch(app, "/taken");
        QCOMPARE(spare.isNull(), fits); // taken, then closed with its application
        QCOMPARE(taken, built);
    }

    // The spare holds no focus or resources of the application manager: giving it up releases none.
    void givenUpWithoutTouchingTheApplicationManager()
    {
        QTRY_VERIFY(m_spare->isReady());
        const int callsBefore = m_env->apmCalls().size();
        m_spare->drop();
        QVERIFY(!m_spare->isReady());
        QVERIFY(!sparesAmong(QApplication::topLevelWidgets()));
        QCOMPARE(m_env->apmCalls().size(), callsBefore);
    }

    // The first relief step gives the spare up; while memory stays low none is made.
    void goesWhenMemoryRunsShort()
    {
        bool memoryAllows = true;
        SpareWindow spare([] { return WindowContext::ofProcess(); }, [&] { return memoryAllows; });
        spare.prepareAfter(0);
        QTRY_VERIFY(spare.isReady());
        WindowRegistry windows;
        MemoryRelief relief(windows, nullptr, &spare, [] { return nullptr; }, [] { return nullptr; },
                            [](LauncherWindow*) {});
        relief.steps().releaseCaches();
        QVERIFY(!spare.isReady());

        memoryAllows = false;
        spare.prepareAfter(0);
        QTest::qWait(50);
        QVERIFY(!spare.isReady());
    }

private:
    QStringList describeLaunch(const QString& app, const QString& path)
    {
        m_manager->doStartApp(app, m_server.url(path).toString());
        LauncherWindow* window = orlixWebManager::windowList().value(0);
        if (!window)
            return {"no window"};
        if (!QTest::qWaitFor([&] { return window->page()->mainFrame()->url() == m_server.url(path); }))
            return {"not loaded"};
        const QStringList facts = describe(window);
        m_manager->onForceExitAllApps();
        if (!QTest::qWaitFor([] { return orlixWebManager::windowList().isEmpty(); }))
            return {"not closed"};
        return facts;
    }

    static LauncherWindow* sparesAmong(const QList<QWidget*>& widgets)
    {
        for (QWidget* widget : widgets) {
            auto* window = qobject_cast<LauncherWindow*>(widget);
            if (window && !orlixWebManager::windowList().contains(window) && window->objectName().isEmpty())
                return window;
        }
        return nullptr;
    }

    QScopedPointer<TestEnvironment> m_env;
    HttpTestServer m_server;
    WindowOptions m_base;
    orlixWebManager* m_manager = nullptr;
    SpareWindow* m_spare = nullptr;
};

QTEST_MAIN(tst_SpareWindow)
#include "tst_sparewindow.moc"
