// Reading the command line into the base option record. Errors end the process, so they are
// covered by the end-to-end tests of the real program; here the accepted forms.
#include "shell/launcherapplication.h"
#include "testenvironment.h"

#include <QtTest>
#include <QWebSettings>

#include <memory>

namespace {

// Turns argument lists into option records and checks which values arrive. parse() builds a
// C-style argument vector, runs a LauncherApplication on it and copies the outcome into this
// struct, so tests compare plain values after the application is gone. The options come back
// through the global windowOptions, while the URL list and the memory flag are read from the
// application object. Cache capacities and the usage text are checked through static functions
// that need no application.
struct Parsed {
    WindowOptions options;
    QStringList urls;
    bool printsMemory = false;
};

Parsed parse(QStringList args)
{
    // The record is global: without this reset, options from an earlier call would show up in the
    // next result.
    windowOptions = WindowOptions();
    args.prepend("/no/such/program");
    std::vector<QByteArray> storage;
    for (const QString& arg : args)
        storage.push_back(arg.toLocal8Bit());
    std::vector<char*> argv;
    // Pointers are taken in a second loop, once storage has stopped growing. Storage and argv sit
    // outside the block below because Qt needs the argument data for the application's whole
    // lifetime.
    for (QByteArray& arg : storage)
        argv.push_back(arg.data());
    // By C convention argv ends with a null pointer; argc is taken from storage and does not count
    // it.
    argv.push_back(nullptr);
    int argc = int(storage.size());
    Parsed parsed;
    {
        // Qt allows one application object at a time, so the inner block destroys this one before
        // a test can call parse() again.
        LauncherApplication app(argc, argv.data());
        parsed.urls = app.urls();
        parsed.printsMemory = app.isPrintingMemoryStatistics();
    }
    parsed.options = windowOptions;
    return parsed;
}

} // namespace

class tst_CommandLine : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_env.reset(new TestEnvironment("[SETTINGS]\n")); }

    void urls_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("urls");
        QTest::addColumn<QString>("appName");
        QTest::newRow("plain urls") << QStringList{"http://a/", "http://b/"} << QStringList{"http://a/", "http://b/"} << "";
        QTest::newRow("app then two urls")
            << QStringList{"-app", "YOUTUBE", "http://a/", "http://b/"} << QStringList{"http://a/", "http://b/"} << "YOUTUBE";
        // Only what follows the last option counts as a URL; here nothing follows "-disk-cache",
        // so the list is empty.
        QTest::newRow("url before the last option is ignored") << QStringList{"http://a/", "-disk-cache"} << QStringList{} << "";
        // "-maximize" is not taken as the value of "-app", so the application name stays empty.
        QTest::newRow("a value never begins with a dash") << QStringList{"-app", "-maximize"} << QStringList{} << "";
        QTest::newRow("robot seconds are not urls")
            << QStringList{"-robot-timeout", "5", "http://a/"} << QStringList{"http://a/"} << "";
    }

    void urls()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, urls);
        QFETCH(QString, appName);
        const Parsed parsed = parse(args);
        QCOMPARE(parsed.urls, urls);
        QCOMPARE(parsed.options.urls, urls);
        QCOMPARE(parsed.options.appName, appName);
    }

    void flagsReachTheRecord()
    {
        const WindowOptions o = parse({"-graphicsbased", "-no-compositing", "-show-fps", "-disk-cache",
                                       "-cache-webview", "-tiled-backing-store", "-resizes-to-contents",
                                       "-local-storage-enabled", "-no-disk-cookies", "-maximize",
                                       "-offline-storage-database-enabled", "-offline-web-application-cache-enabled",
                                       "-print-loaded-urls", "-transparent-background", "-file-access-http",
                                       "-spatial-navi", "-scale-window"}).options;
        // useCompositing here and useDiskCookies below are expected false, because their switches
        // turn a feature off.
        QVERIFY(o.useGraphicsView && !o.useCompositing && o.showFps && o.useDiskCache && o.cacheWebView);
        QVERIFY(o.useTiledBackingStore && o.resizesToContents && o.useLocalStorage && !o.useDiskCookies);
        QVERIFY(o.maximize && o.useOfflineStorageDatabase && o.useOfflineWebApplicationCache);
        QVERIFY(o.printLoadedUrls && o.transparentBackground && o.fileAccessHttp && o.useSpatialNavi && o.scaleWindow);
    }

    void valuesReachTheRecord()
    {
        // The quota is above 4294967295, the largest 32-bit value, so it arrives intact only if
        // every step keeps 64 bits.
        const Parsed parsed = parse({"-set-offline-storage-default-quota", "123456789012", "-inspector-url",
                                     "http://inspector/", "-remote-inspector-port", "9222", "-print-memory"});
        QCOMPARE(parsed.options.offlineStorageDefaultQuota, quint64(123456789012ull));
        QCOMPARE(parsed.options.inspectorUrl, QUrl("http://inspector/"));
        QCOMPARE(parsed.options.remoteInspectorPort, quint16(9222));
        QVERIFY(parsed.printsMemory);
        // Text that is not a number gives 0, and parsing still completes.
        QCOMPARE(parse({"-set-offline-storage-default-quota", "lots"}).options.offlineStorageDefaultQuota, quint64(0));
    }

    void viewportModes_data()
    {
        QTest::addColumn<QStringList>("args");
        // These are QGraphicsView::ViewportUpdateMode values: Full 0, Minimal 1, Smart 2, No 3,
        // BoundingRect 4.
        QTest::addColumn<int>("mode");
        QTest::newRow("default") << QStringList{} << 1;
        QTest::newRow("smart") << QStringList{"-graphicsbased", "-viewport-update-mode", "Smart"} << 2;
        QTest::newRow("default animations") << QStringList{"-default-animations"} << 4;
        // "-default-animations" alone selects 4, but an explicit mode survives it even when the
        // switch comes later, so Full stays 0.
        QTest::newRow("explicit mode after default animations")
            << QStringList{"-viewport-update-mode", "Full", "-default-animations"} << 0;
    }

    void viewportModes()
    {
        QFETCH(QStringList, args);
        QFETCH(int, mode);
        const WindowOptions o = parse(args).options;
        QCOMPARE(o.viewportUpdateMode, mode);
        // That switch also turns on the graphics view and the cached web view, although no row
        // asks for either.
        if (args.contains("-default-animations"))
            QVERIFY(o.useGraphicsView && o.cacheWebView);
    }

    void cacheCapacities_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<int>("total");
        // Values are given in mebibytes and returned in bytes: "1,2,3" ends with 3 * 1048576 =
        // 3145728.
        QTest::newRow("rising") << "1,2,3" << true << 3 * 1048576;
        QTest::newRow("falling") << "3,2,1" << false << 0;
        QTest::newRow("two parts") << "1,2" << false << 0;
        QTest::newRow("empty part") << "1,,3" << false << 0;
        QTest::newRow("not numbers") << "a,b,c" << false << 0;
        // 5000 * 1048576 is 5242880000, more than the 2147483647 an int can hold, so the whole
        // value is refused.
        QTest::newRow("beyond what the engine can hold") << "1,2,5000" << false << 0;
    }

    void cacheCapacities()
    {
        QFETCH(QString, value);
        QFETCH(bool, applied);
        QFETCH(int, total);
        int capacities[3] = {0, 0, 0};
        QCOMPARE(LauncherApplication::cacheCapacitiesFromOption(value, capacities), applied);
        // For a refused value only the return value is checked; the rows' total of 0 is just a
        // filler.
        if (applied) {
            QCOMPARE(capacities[0], 1048576);
            QCOMPARE(capacities[2], total);
        }
    }

    void usageListsEveryOption()
    {
        const QString usage = LauncherApplication::usageText("YVKLauncher", {"Full", "Minimal", "Smart", "No", "BoundingRect"});
        QVERIFY(usage.startsWith("Usage: YVKLauncher [-graphicsbased] [-no-compositing] "
                                 "[-viewport-update-mode Full|Minimal|Smart|No|BoundingRect] [-disk-cache]"));
        QVERIFY(usage.endsWith("[-scale-window] [-print-memory] URLs"));
        // Each option opens one bracket, and the five update modes share one, so a new option in
        // the usage text means raising 28.
        QCOMPARE(usage.count('['), 28);
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
};

// No application object is created by main, because parse() makes its own for each call.
QTEST_APPLESS_MAIN(tst_CommandLine)
#include "tst_commandline.moc"
