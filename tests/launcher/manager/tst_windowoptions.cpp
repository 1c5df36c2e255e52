// The option record and how an application's section overlays the base record.
#include "manager/orlixwebmanager.h"
#include "testenvironment.h"
#include "windowoptions.h"

#include <QtTest>

// Every key an application section may hold, each set away from its default.
static const char kSettings[] = R"([SETTINGS]

[ALLKEYS]
DISK_CACHE=1
DISK_COOKIE=0
ENABLE_ERROR_PAGE=1
USE_DEFAULT_PAGEACTION=1
ENABLE_HBBTV=1
ENABLE_OSK=1
FILE_ACCESS_HTTP=1
FORCE_REFERER_HEADER=0
INFINITE_SESSION=1
JAVASCRIPT_OPEN_WINDOW=1
JAVASCRIPT_CLOSE_WINDOW=1
DISABLE_CLOSE_WINDOW=1
LOCAL_STORAGE=1
LOW_MEMORY_THRESHOLD_IN_KB=4096
MEMORY_SECURITY_THRESHOLD=77
OFFLINE_APPLICATION_CACHE=1
OFFLINE_STORAGE_DATABASE=1
PROXY=proxy.example:3128
SHOW_FPS=1
SPATIAL_NAVI=1
ENABLE_BP_API=1
TRANSPARENT_BACKGROUND=1
URL=http://a.example/,,http://b.example/
USER_AGENT="Agent, with; punctuation"
PAGE_REDIRECT_URL=http://from.example/  http://to.example/
USER_SCRIPT=0
EXIT_KEY_CLOSE_WINDOW=1
SSL_LOCAL_CERT=/certs/client.pem
SSL_PRIVATE_KEY=/certs/client.key
SSL_PASS_PHRASE=secret
PAGE_LOADING_TIMEOUT=45
USE_GRAPHICSVIEW=1
ENABLE_TILEDBACKINGSTORE=1
USE_LOADING_ICON=1
LOADING_ICON_POSITION_X=-10
LOADING_ICON_POSITION_Y=5000
USE_WEBGL=1
SCALE_WINDOW=1
SUPRESS_WEBCORE_WARNING_MESSAGE=1

[YOUTUBE]
URL=http://tube.example/

[COMMAS]
URL=http://c.example/?a=1,2,3

[EMPTYPIECE]
URL=http://c.example/?a=1,,2

[TWOWITHCOMMAS]
URL=http://c.example/?a=1,2,https://d.example/b,c

[BARELIST]
URL=a,,b

[NONNUMERIC]
PAGE_LOADING_TIMEOUT=soon
LOW_MEMORY_THRESHOLD_IN_KB=lots
DISK_CACHE=

[BADCOUNTS]
PAGE_LOADING_TIMEOUT=-5
LOW_MEMORY_THRESHOLD_IN_KB=1.5
MEMORY_SECURITY_THRESHOLD=-1

)"
// Plain literals: moc takes a quote followed by "//" inside a raw string for a comment.
"[QUOTEDCOMMAS]\n"
"URL=\"http://c.example/?a=1,2,3\"\n";

// Each load overlays one section of kSettings on m_base through loadOptionsFromIni(), and the test
// compares the returned record. The manager is a single shared object fetched once, so what one
// test leaves in m_base would reach the next one; init() prevents that.
class tst_WindowOptions : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Kept in a member because the warnings checked at the end of the suite are matched
        // against its settingsPath().
        m_env.reset(new TestEnvironment(kSettings));
        // The manager gets the address of m_base and reads it at load time: tests change m_base
        // after this call and expect the next load to show it.
        m_manager = orlixWebManager::getInstance(&m_base);
    }

    // Qt Test calls this before each test and each data row. Without it the URL left by
    // commandLineUrlsWin() would override the sections' own URLs in the rows that follow.
    void init()
    {
        const WindowOptions fresh;
        // Assigned in place, so the address handed to the manager stays the right one.
        m_base = fresh;
    }

    // everyKeyReachesItsField() leans on these values: a key set to its own default would pass
    // there even if it was not read.
    void defaults()
    {
        const WindowOptions o;
        QVERIFY(o.useCompositing && o.useDiskCookies && o.printLoadedUrls && o.maximize
                && o.forceRefererHeader && o.userScript);
        QCOMPARE(o.useUiMode, 2);
        QCOMPARE(o.viewportUpdateMode, 1);
        // One QRect compares four fields at once: position 0,0 and size 1280 by 720.
        QCOMPARE(QRect(o.windowX, o.windowY, o.windowWidth, o.windowHeight), QRect(0, 0, 1280, 720));
        QVERIFY(!o.useGraphicsView && !o.useDiskCache && !o.enableHbbtv && !o.canExitKeyCloseWindow);
        QVERIFY(o.userAgent.isEmpty() && o.urls.isEmpty() && o.appName.isEmpty() && o.inspectorUrl.isEmpty());
        QCOMPARE(o.pageLoadingTimeout, 0);
        // The cast gives both sides of QCOMPARE the same type.
        QCOMPARE(o.offlineStorageDefaultQuota, quint64(0));
    }

    // A QStringList shares its data between copies until one is written to; append() has to detach
    // the copy, or an application's changes would show in the record it was copied from.
    void copiesAreIndependent()
    {
        WindowOptions original;
        original.urls = QStringList{"http://one/"};
        WindowOptions copy = original;
        copy.urls.append("http://two/");
        copy.userAgent = "changed";
        QCOMPARE(original.urls, QStringList{"http://one/"});
        QVERIFY(original.userAgent.isEmpty());
    }

    // The base is fresh here, so a key that is not read leaves its default behind and fails its
    // check.
    void everyKeyReachesItsField()
    {
        const WindowOptions o = m_manager->loadOptionsFromIni("allkeys");
        QCOMPARE(o.appName, QString("allkeys"));
        QVERIFY(o.useDiskCache);
        QVERIFY(!o.useDiskCookies);
        QVERIFY(o.enableErrorPage && o.useDefaultPageAction && o.enableHbbtv && o.enableOsk && o.fileAccessHttp);
        QVERIFY(!o.forceRefererHeader);
        QVERIFY(o.infiniteSession && o.javascriptOpenWindow && o.javascriptCloseWindow && o.disableCloseWindow);
        QVERIFY(o.useLocalStorage && o.useOfflineWebApplicationCache && o.useOfflineStorageDatabase);
        QCOMPARE(o.lowMemoryThresholdInKb, 4096u);
        QCOMPARE(o.memorySecurityThreshold, 77u);
        QCOMPARE(o.proxy, QString("proxy.example:3128"));
        QVERIFY(o.showFps && o.useSpatialNavi && o.enableBpApi && o.transparentBackground);
        // The section holds two URLs with a double comma between them; the empty piece is dropped.
        QCOMPARE(o.urls, QStringList({"http://a.example/", "http://b.example/"}));
        QCOMPARE(o.userAgent, QString("Agent, with; punctuation"));
        // Split at single spaces with empty pieces kept: two spaces between the addresses give
        // three entries, so the target sits at index 2, not 1.
        QCOMPARE(o.pageRedirectUrl, QStringList({"http://from.example/", "", "http://to.example/"}));
        QVERIFY(!o.userScript);
        QVERIFY(o.canExitKeyCloseWindow);
        QCOMPARE(o.sslLocalCert, QString("/certs/client.pem"));
        QCOMPARE(o.sslPrivateKey, QString("/certs/client.key"));
        QCOMPARE(o.sslPassPhrase, QString("secret"));
        QCOMPARE(o.pageLoadingTimeout, 45);
        QVERIFY(o.useGraphicsView && o.useTiledBackingStore && o.useLoadingIcon && o.useWebGL && o.scaleWindow);
        // Positions are signed and not clamped: -10 and 5000 both lie outside the default 1280 by
        // 720 window and come through unchanged.
        QCOMPARE(o.loadingIconPositionX, -10);
        QCOMPARE(o.loadingIconPositionY, 5000);
        QVERIFY(o.suppressWebCoreWarningMessage);
    }

    // The YOUTUBE section holds only a URL. The agent and the timeout of 12 differ from a fresh
    // record's, so they can only have come from m_base.
    void absentKeysKeepTheBase()
    {
        m_base.useDiskCookies = true;
        m_base.userAgent = "base agent";
        m_base.pageLoadingTimeout = 12;
        const WindowOptions o = m_manager->loadOptionsFromIni("YOUTUBE");
        QVERIFY(o.useDiskCookies && o.forceRefererHeader && o.userScript);
        QCOMPARE(o.userAgent, QString("base agent"));
        QCOMPARE(o.pageLoadingTimeout, 12);
    }

    void sectionLookupIsCaseInsensitiveAndNameIsKept()
    {
        const WindowOptions o = m_manager->loadOptionsFromIni("youtube");
        QCOMPARE(o.appName, QString("youtube"));
        QCOMPARE(o.urls, QStringList{"http://tube.example/"});
    }

    // A base that already has URLs replaces the section's list; the two are not joined.
    void commandLineUrlsWin()
    {
        m_base.urls = QStringList{"http://cli.example/"};
        QCOMPARE(m_manager->loadOptionsFromIni("YOUTUBE").urls, QStringList{"http://cli.example/"});
    }

    // A name without a section is no error: the caller gets the base values under the name it
    // asked for.
    void unknownApplicationIsTheBaseWithItsName()
    {
        m_base.userAgent = "agent";
        const WindowOptions o = m_manager->loadOptionsFromIni("NoSuchApp");
        QCOMPARE(o.appName, QString("NoSuchApp"));
        QCOMPARE(o.userAgent, QString("agent"));
    }

    // Commas inside a URL stay in it, quoted or not; a comma before a new URL still separates.
    void urlsKeepTheirCommas_data()
    {
        QTest::addColumn<QString>("app");
        QTest::addColumn<QStringList>("urls");
        QTest::newRow("unquoted") << "COMMAS" << QStringList{"http://c.example/?a=1,2,3"};
        QTest::newRow("quoted") << "QUOTEDCOMMAS" << QStringList{"http://c.example/?a=1,2,3"};
        QTest::newRow("empty piece") << "EMPTYPIECE" << QStringList{"http://c.example/?a=1,,2"};
        QTest::newRow("two urls") << "TWOWITHCOMMAS" << QStringList{"http://c.example/?a=1,2", "https://d.example/b,c"};
        // No piece is a URL here, so the commas separate plain names and the empty piece is
        // dropped.
        QTest::newRow("list of names") << "BARELIST" << QStringList{"a", "b"};
    }

    void urlsKeepTheirCommas()
    {
        QFETCH(QString, app);
        QFETCH(QStringList, urls);
        QCOMPARE(m_manager->loadOptionsFromIni(app).urls, urls);
    }

    // A key that is present but has no value is false and overrides the base's true, whereas an
    // absent key would have kept it.
    void valuesThatDoNotConvertGiveZeroOrFalse()
    {
        m_base.useDiskCache = true;
        const WindowOptions o = m_manager->loadOptionsFromIni("NONNUMERIC");
        QCOMPARE(o.pageLoadingTimeout, 0);
        QCOMPARE(o.lowMemoryThresholdInKb, 0u);
        QVERIFY(!o.useDiskCache);
    }

    void countsThatAreNotWholeNumbersKeepTheBaseAndAreLogged()
    {
        // A memory cap of 0 would let the application's script allocate without limit.
        m_base.pageLoadingTimeout = 12;
        // Non-zero base values, so that a kept value can be told from a 0 put in its place.
        m_base.lowMemoryThresholdInKb = 100;
        m_base.memorySecurityThreshold = 50;
        // The list is static and outlives a single test, so it starts empty here.
        s_warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
        const WindowOptions o = m_manager->loadOptionsFromIni("badcounts");
        // Put back before the comparisons: a failing QCOMPARE returns at once and would leave the
        // collector installed.
        qInstallMessageHandler(previous);
        QCOMPARE(o.pageLoadingTimeout, 12);
        QCOMPARE(o.lowMemoryThresholdInKb, 100u);
        QCOMPARE(o.memorySecurityThreshold, 50u);
        QCOMPARE(s_warnings.size(), 3);
        // The section is named as the file spells it, BADCOUNTS, although the load asked for
        // "badcounts". One match for each key, with three warnings in total, leaves no room for
        // others.
        for (const char* key : {"PAGE_LOADING_TIMEOUT", "LOW_MEMORY_THRESHOLD_IN_KB", "MEMORY_SECURITY_THRESHOLD"})
            QCOMPARE(s_warnings.filter(m_env->settingsPath() + ": [BADCOUNTS] " + key).size(), 1);
    }

private:
    // Qt takes a plain function pointer as message handler, so this is static and can only write
    // to static data. Messages of other types are dropped while it is installed.
    static void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type == QtWarningMsg)
            s_warnings << text;
    }

    static inline QStringList s_warnings;
    QScopedPointer<TestEnvironment> m_env;
    WindowOptions m_base;
    orlixWebManager* m_manager = nullptr;
};

QTEST_MAIN(tst_WindowOptions)
#include "tst_windowoptions.moc"
