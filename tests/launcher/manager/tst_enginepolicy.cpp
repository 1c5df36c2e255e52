// The manager's process-wide engine policy: defaults from the settings file, memory limits that
// come back when an application's window goes, the memory monitor's late start, and clearing
// stored web data (real engine storage, the shared cookie jar and its file).
#include "browserservice/pavlovacookiejar.h"
#include "devicepaths/devicepaths.h"
#include "httptestserver.h"
#include "manager/enginepolicy.h"
#include "manager/orlixwebmanager.h"
#include "memory/memorymanager.h"
#include "orlixsettings.h"
#include "testenvironment.h"
#include "toolkit/webengineextensions.h"

#include <QtTest>
#include <QNetworkCookie>
#include <QWebFrame>
#include <QWebPage>
#include <QWebSettings>

#include <thread>

namespace {

// Checks the process-wide limits, quotas and storage paths that the manager sets in the engine,
// using real engine storage, a settings file rewritten by the tests and a made-up meminfo table.
// The table and the engine's own security threshold are in place before the manager is created,
// because both are read once and remembered. Tests then change the settings, have them applied
// again or close a window, and compare the base options with what the engine reports. Those that
// leave other defaults behind put the usual ones back for the next. The monitor test has to come
// first, since it observes the time before the delayed start.
const int kMonitorDelayMs = 1500;
const unsigned kEngineSecurityDefault = 4321;
// Bytes in one megabyte of cache quota, 1024 * 1024: a setting of 60 becomes 62914560.
const quint64 kMegabyte = 1048576;

// Global because a message handler is a plain function and cannot carry a list of its own. It
// keeps growing while the handler is installed, so it is cleared before each use.
QStringList g_debugLines;

void collectDebug(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtDebugMsg)
        g_debugLines << text;
}

// Buffers and Cached are zero, so the usable memory is MemFree alone: 200000 kB here gives a
// default low-memory threshold of 60 %, that is 120000.
QByteArray memInfo(int memFreeKb)
{
    return "MemTotal:        1000000 kB\nMemFree:         " + QByteArray::number(memFreeKb)
        + " kB\nBuffers:         0 kB\nCached:          0 kB\n";
}

// Every file below directory, by its path relative to it; directories are not listed.
QStringList filesBelow(const QString& directory)
{
    QStringList files;
    QDirIterator it(directory, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = QDir(directory).relativeFilePath(it.next());
        // The engine opens its own cache index there as soon as any page (the keyboard's
        // too) sets a cache quota; only what the test planted counts.
        if (!file.startsWith("ApplicationCache.db"))
            files << file;
    }
    // The directory iterator promises no order. Sorting makes the result comparable with
    // kPlantedFiles, which is written in sorted order.
    files.sort();
    return files;
}

// A hidden file, a plain one and one two directories down, so that clearing must reach all three
// kinds. Keep the list sorted, since it is compared with the result of filesBelow().
const QStringList kPlantedFiles{".hidden", "data.db", "origin/deep/entry"};

} // namespace

class tst_EnginePolicy : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_storage.isValid() && m_proc.isValid());
        writeMemInfo(200000);
        // Has to precede the creation of the manager, or the real memory table of the machine
        // would set the remembered default.
        yvk::setProcRootForTests(m_proc.path().toStdString());
        ::setMemorySecurityThreshold(kEngineSecurityDefault); // what the engine's configuration says
        m_env.reset(new TestEnvironment(settingsText("Agent/1 %LANG", "")));

        QWebSettings* global = QWebSettings::globalSettings();
        global->setAttribute(QWebSettings::LocalStorageEnabled, true);
        global->setAttribute(QWebSettings::OfflineStorageDatabaseEnabled, true);
        global->setAttribute(QWebSettings::OfflineWebApplicationCacheEnabled, true);
        QWebSettings::setOfflineStoragePath(storagePath("databases"));

        MemoryManager* monitor = MemoryManager::getInstance("YVK");
        // The queued connection makes the counter change on this object's thread whichever thread
        // emits the ping, so m_pings needs no lock. It moves only while the event loop runs.
        connect(monitor, &MemoryManager::ping, this, [this] { ++m_pings; }, Qt::QueuedConnection);
        EnginePolicy::setMemoryMonitorStartDelayMs(kMonitorDelayMs);
        // Started before the manager is built, so the time measured for the monitor's start covers
        // the whole delay and cannot come out shorter than it.
        m_sinceConstruction.start();
        m_manager = orlixWebManager::getInstance(&m_base);
        m_monitorStarted.reset(new QSignalSpy(m_manager, &orlixWebManager::initializeMemmgr));
        m_monitorStartedAfterMs = -1;
        connect(m_manager, &orlixWebManager::initializeMemmgr, this,
                [this] { m_monitorStartedAfterMs = m_sinceConstruction.elapsed(); });
    }

    void cleanupTestCase() { yvk::setProcRootForTests(std::string()); }

    void memoryMonitorStartsOnceAfterItsDelay()
    {
        // Holds only within the first 1500 ms after the manager was created, which is why this
        // test stands first: Qt Test runs the functions in the order of their declaration.
        QCOMPARE(m_monitorStarted->count(), 0);
        emit m_manager->checkMemory(); // not connected yet: no check
        QTest::qWait(100);
        QCOMPARE(m_pings, 0);

        QTRY_COMPARE_WITH_TIMEOUT(m_monitorStarted->count(), 1, kMonitorDelayMs + 10000);
        QVERIFY2(m_monitorStartedAfterMs >= kMonitorDelayMs, qPrintable(QString::number(m_monitorStartedAfterMs)));
        // Earlier pings are taken off, so the check below needs a new one caused by this request.
        const int pingsBefore = m_pings;
        emit m_manager->checkMemory();
        QTRY_VERIFY(m_pings > pingsBefore);
        // Leaves time for a second start signal to arrive before the count is compared again.
        QTest::qWait(200);
        QCOMPARE(m_monitorStarted->count(), 1);
    }

    void settingsReachTheBaseOptionsAndTheEngine()
    {
        // The manager writes the defaults into the options whose address it was given, so they can
        // be read from m_base. The %LANG mark is still in the text at this stage.
        QCOMPARE(m_base.userAgent, QString("Agent/1 %LANG"));
        QCOMPARE(QWebSettings::globalSettings()->localStoragePath(), storagePath("local/storage"));
        QVERIFY(QFileInfo(storagePath("local/storage")).isDir());
        QCOMPARE(QWebSettings::offlineWebApplicationCachePath(), storagePath("app/cache"));
        QVERIFY(QFileInfo(storagePath("app/cache")).isDir());
        QCOMPARE(quint64(QWebSettings::offlineWebApplicationCacheQuota()), 60 * kMegabyte);
        // Absent thresholds: 60 % of the 200000 KB usable, and the engine's own cap.
        QCOMPARE(m_base.lowMemoryThresholdInKb, 120000u);
        // The low-memory setting is turned into bytes with 1000 per KB, so 120000 becomes
        // 120000000. The cache quota, in contrast, uses 1024 * 1024 per megabyte.
        QCOMPARE(lowMemoryThreshold(), 120000ULL * 1000);
        QCOMPARE(m_base.memorySecurityThreshold, kEngineSecurityDefault);
        QCOMPARE(memorySecurityThreshold(), kEngineSecurityDefault);
    }

    void thresholdsFollowTheSettings_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<unsigned>("baseLowKb");
        QTest::addColumn<unsigned long long>("engineLowBytes");
        QTest::addColumn<unsigned>("security");
        // The engine's low-memory threshold is 777 bytes before each row.
        QTest::newRow("both set") << "DEFAULT_LOW_MEMORY_THRESHOLD_IN_KB=3000\nDEFAULT_MEMORY_SECURITY_THRESHOLD=55\n"
                                  << 3000u << 3000000ULL << 55u;
        // The zeros differ in effect. A low-memory value of 0 arrives in the base options, but the
        // engine keeps its 777 bytes; a security value of 0 is passed on to the engine.
        QTest::newRow("low 0 is refused, security 0 switches the cap off")
            << "DEFAULT_LOW_MEMORY_THRESHOLD_IN_KB=0\nDEFAULT_MEMORY_SECURITY_THRESHOLD=0\n" << 0u << 777ULL << 0u;
        // Usable memory and the engine's default were read once; the tables have changed since.
        QTest::newRow("absent: the values read at the first application")
            << QString() << 120000u << 120000000ULL << kEngineSecurityDefault;
        // Not a number, negative or beyond 32 bits: as if absent, never a switched-off limit.
        QTest::newRow("not numbers are ignored")
            << "DEFAULT_LOW_MEMORY_THRESHOLD_IN_KB=lots\nDEFAULT_MEMORY_SECURITY_THRESHOLD=-3\n" << 120000u
            << 120000000ULL << kEngineSecurityDefault;
        // 4294967296 is 2^32, one more than 32 bits hold. Cut down to 32 bits it would be 0, which
        // for the security threshold switches the cap off.
        QTest::newRow("beyond 32 bits is ignored")
            << "DEFAULT_LOW_MEMORY_THRESHOLD_IN_KB=4294967296\nDEFAULT_MEMORY_SECURITY_THRESHOLD=4294967296\n"
            << 120000u << 120000000ULL << kEngineSecurityDefault;
    }

    void thresholdsFollowTheSettings()
    {
        QFETCH(QString, keys);
        QFETCH(unsigned, baseLowKb);
        QFETCH(unsigned long long, engineLowBytes);
        QFETCH(unsigned, security);
        // If memory were read again, 50000 kB would give 30000 where the rows without a valid
        // setting expect 120000. The 9 set below plays the same part for the security threshold,
        // where 4321 is expected.
        writeMemInfo(50000);
        ::setMemorySecurityThreshold(9);
        ::setLowMemoryThreshold(777);
        useSettings(settingsText("Agent/1 %LANG", keys));
        m_manager->applyDefaultSettings();
        QCOMPARE(m_base.lowMemoryThresholdInKb, baseLowKb);
        QCOMPARE(lowMemoryThreshold(), engineLowBytes);
        QCOMPARE(m_base.memorySecurityThreshold, security);
        QCOMPARE(memorySecurityThreshold(), security);
        // Puts the table and the default settings back and applies them, so that later tests find
        // the thresholds they expect.
        writeMemInfo(200000);
        useSettings(settingsText("Agent/1 %LANG", ""));
        m_manager->applyDefaultSettings();
    }

    void applicationCacheQuotaIsInMegabytes_data()
    {
        QTest::addColumn<QString>("total");
        QTest::addColumn<qint64>("quota"); // -1: left as it was
        QTest::newRow("60") << "60" << qint64(60 * kMegabyte);
        QTest::newRow("0") << "0" << qint64(0);
        // 8796093022207 is 2^43 - 1; times 2^20 that is 2^63 - 2^20, which still fits a signed
        // 64-bit count. One megabyte more gives 2^63, which does not, hence the next row.
        QTest::newRow("largest that fits") << "8796093022207" << qint64(8796093022207LL * kMegabyte);
        QTest::newRow("too large to count in bytes") << "8796093022208" << qint64(-1);
        QTest::newRow("negative") << "-1" << qint64(-1);
        QTest::newRow("not a number") << "big" << qint64(-1);
    }

    void applicationCacheQuotaIsInMegabytes()
    {
        QFETCH(QString, total);
        QFETCH(qint64, quota);
        // A value that none of the rows produces, so a refused setting can be told from one that
        // was applied.
        QWebSettings::setOfflineWebApplicationCacheQuota(7);
        useSettings(settingsText("Agent/1 %LANG", "", total));
        m_manager->applyDefaultSettings();
        QCOMPARE(QWebSettings::offlineWebApplicationCacheQuota(), quota == -1 ? qint64(7) : quota);
        useSettings(settingsText("Agent/1 %LANG", ""));
        m_manager->applyDefaultSettings();
    }

    // An application's own limits hold while it runs; its window's end restores the defaults,
    // re-read from the settings, for the next launch.
    void defaultsComeBackWhenAWindowCloses()
    {
        m_manager->doStartApp("SHOP", "about:blank");
        QCOMPARE(orlixWebManager::windowList().size(), 1);
        // From the SHOP section of the settings: 5000 KB at 1000 bytes each, and the security
        // threshold of 99 checked below.
        QCOMPARE(lowMemoryThreshold(), 5000ULL * 1000);
        QCOMPARE(memorySecurityThreshold(), 99u);

        useSettings(settingsText("Agent/2", ""));
        // Neither this text nor the earlier Agent/1 may survive the closing. Only a fresh reading
        // of the settings gives Agent/2.
        m_base.userAgent = "changed meanwhile";
        m_manager->onForceExitAllApps();
        QTRY_VERIFY(orlixWebManager::windowList().isEmpty());

        QCOMPARE(lowMemoryThreshold(), 120000ULL * 1000);
        QCOMPARE(memorySecurityThreshold(), kEngineSecurityDefault);
        QCOMPARE(m_base.userAgent, QString("Agent/2"));
        // OTHER has no section in the settings and so takes the default agent, while SHOP keeps
        // the one from its own section.
        QCOMPARE(m_manager->loadOptionsFromIni("OTHER").userAgent, QString("Agent/2"));
        QCOMPARE(m_manager->loadOptionsFromIni("SHOP").userAgent, QString("Shop/1"));
    }

    void storageTypesEmptyExactlyTheirPlaces_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("emptied"); // of local, databases, cache, cookies
        QTest::newRow("0 local storage") << 0 << QStringList{"local"};
        QTest::newRow("1 cookies") << 1 << QStringList{"cookies"};
        QTest::newRow("2 offline databases") << 2 << QStringList{"databases"};
        QTest::newRow("3 application cache") << 3 << QStringList{"cache"};
        QTest::newRow("4 all") << 4 << QStringList{"local", "databases", "cache", "cookies"};
        QTest::newRow("7 unsupported") << 7 << QStringList();
        QTest::newRow("-1 unsupported") << -1 << QStringList();
    }

    void storageTypesEmptyExactlyTheirPlaces()
    {
        QFETCH(int, type);
        QFETCH(QStringList, emptied);
        const QMap<QString, QString> places{{"local", storagePath("local/storage")},
                                            {"databases", storagePath("databases")},
                                            {"cache", storagePath("app/cache")}};
        // All three places are filled in every row, so the places a type must not touch are
        // checked as well as those it empties.
        for (const QString& place : places)
            plantFiles(place);
        PavlovaCookieJar* jar = getBrowserCookieJarInstance();
        storeCookie(jar);

        g_debugLines.clear();
        // Installed only around the signal, so the list holds what the clearing itself logs and
        // the previous handler is back before any check can fail.
        const QtMessageHandler previous = qInstallMessageHandler(collectDebug);
        // The checks below do not wait, so for a request from this thread the clearing has to be
        // complete when emit returns.
        emit m_manager->clearStorage(type);
        qInstallMessageHandler(previous);

        for (auto it = places.cbegin(); it != places.cend(); ++it) {
            QVERIFY2(QFileInfo(it.value()).isDir(), qPrintable(it.key())); // directories stay
            // A place is either completely empty or still holds exactly the planted files, so a
            // partial clearing fails in both kinds of row.
            QCOMPARE(filesBelow(it.value()), emptied.contains(it.key()) ? QStringList() : kPlantedFiles);
        }
        const bool cookiesGone = emptied.contains("cookies");
        QCOMPARE(jar->cookiesForUrl(QUrl("http://shop.example/")).isEmpty(), cookiesGone);
        QCOMPARE(QFile::exists(jar->cookieFilePath()), !cookiesGone);
        // A second jar built on the same directory shows what the disk holds. The running jar
        // could be empty in memory while the cookie would come back at the next start.
        QCOMPARE(PavlovaCookieJar(QFileInfo(jar->cookieFilePath()).path()).cookiesForUrl(QUrl("http://shop.example/")).isEmpty(),
                 cookiesGone);
        // The line is expected in just the rows that empty nothing, with the type in it, for
        // example "Storage Type is not supported: 7".
        QCOMPARE(g_debugLines.contains(QString("Storage Type is not supported: %1").arg(type)), emptied.isEmpty());
        // The engine keeps its storage on afterwards.
        QVERIFY(QWebSettings::globalSettings()->testAttribute(QWebSettings::LocalStorageEnabled));
        QCOMPARE(QWebSettings::offlineStoragePath(), storagePath("databases"));
        QCOMPARE(QWebSettings::offlineWebApplicationCachePath(), storagePath("app/cache"));
    }

    // What a page stored through the engine is gone from disk, from any thread's request.
    void enginesOwnStorageIsCleared()
    {
        HttpTestServer server;
        server.respond("/store", "Set-Cookie: visit=1; Max-Age=3600\r\n",
                       "<script>localStorage.setItem('k', 'v');</script>");
        QWebPage page;
        PavlovaCookieJar* jar = getBrowserCookieJarInstance();
        // setCookieJar() makes the network access manager the parent of the jar. Giving the jar
        // its former parent back keeps the shared jar alive when the local page is destroyed.
        QObject* keeper = jar->parent();
        page.networkAccessManager()->setCookieJar(jar);
        jar->setParent(keeper);
        QSignalSpy loaded(&page, &QWebPage::loadFinished);
        page.mainFrame()->load(server.url("/store"));
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, 20000);
        QCOMPARE(page.mainFrame()->evaluateJavaScript("localStorage.getItem('k')").toString(), QString("v"));
        QVERIFY(jar->saveToDisk());
        // The stored item may reach the disk after the page has finished loading, so the test
        // waits for a file. Without one, the check after the clearing would prove nothing.
        QTRY_VERIFY_WITH_TIMEOUT(!filesBelow(storagePath("local/storage")).isEmpty(), 20000);
        QVERIFY(!jar->cookiesForUrl(server.url("/")).isEmpty());

        // join() only ensures that the signal was emitted. The clearing may still be queued for
        // this thread, so the first check after it has to keep the event loop running.
        std::thread requester([this] { emit m_manager->clearStorage(4); });
        requester.join();
        QTRY_VERIFY(jar->cookiesForUrl(server.url("/")).isEmpty());
        QCOMPARE(filesBelow(storagePath("local/storage")), QStringList());
        QVERIFY(!QFile::exists(jar->cookieFilePath()));
    }

private:
    QString storagePath(const QString& relative) const { return m_storage.filePath(relative); }

    QString settingsText(const QString& userAgent, const QString& thresholdKeys,
                         const QString& totalAppCacheMb = "60") const
    {
        // The places are filled by number, not by position: %5 stands before %4. All are filled in
        // one pass, so the %LANG inside the agent text is left as it is. thresholdKeys has to end
        // with a line feed unless it is empty, because the next section header follows it
        // directly.
        return QString("[SETTINGS]\nDEFAULT_USER_AGENT=%1\nLOCAL_STORAGE_PATH=%2\n%3"
                       "[APPLICATIONCACHE]\nTOTAL_APP_CACHE=%5\nOFFLINE_APPLICATION_CACHE_PATH=%4\n"
                       "[SHOP]\nUSER_AGENT=Shop/1\nLOW_MEMORY_THRESHOLD_IN_KB=5000\nMEMORY_SECURITY_THRESHOLD=99\n")
            .arg(userAgent, storagePath("local/storage"), thresholdKeys, storagePath("app/cache"), totalAppCacheMb);
    }

    // Rewrites the settings file and has the settings re-read it.
    void useSettings(const QString& text)
    {
        QFile file(m_env->settingsPath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
        // The text has to be written out before the time is set, since a later write would stamp
        // the file with the current time again. The counter moves each rewrite one second further
        // ahead than the one before.
        QVERIFY(file.flush());
        // The settings notice a change by size and time: two texts of one length written within
        // a second would look alike.
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(++m_settingsWrites),
                                 QFileDevice::FileModificationTime));
        file.close();
        QSettings(m_env->settingsPath(), QSettings::IniFormat).sync(); // drops the shared parsed copy
        // This only loads the new values. The engine and m_base change when the manager applies
        // them, through applyDefaultSettings() or when a window closes.
        orlixSettings::getInstance()->loadGlobalSettings();
    }

    void writeMemInfo(int memFreeKb)
    {
        QFile file(m_proc.filePath("proc/meminfo"));
        // The table sits in a proc directory below the temporary root, which does not exist at the
        // first call.
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(memInfo(memFreeKb));
    }

    void plantFiles(const QString& directory)
    {
        for (const QString& name : kPlantedFiles) {
            QFile file(QDir(directory).filePath(name));
            // Creates the parent directories that origin/deep/entry needs; for the other names the
            // directory is the place itself.
            QVERIFY(QDir().mkpath(QFileInfo(file).path()));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("stored");
        }
    }

    void storeCookie(PavlovaCookieJar* jar)
    {
        QNetworkCookie cookie("session", "42");
        // Without an expiry date this would be a session cookie, which is not meant to outlast the
        // process. The date makes it one that belongs in the file.
        cookie.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(1));
        QVERIFY(jar->setCookiesFromUrl({cookie}, QUrl("http://shop.example/")));
        // Storage to disk is switched on before saving, and the check below makes sure the file
        // exists. Otherwise its absence after the clearing would prove nothing.
        jar->setDiskStorageEnabled(true);
        QVERIFY(jar->saveToDisk());
        QVERIFY(QFile::exists(jar->cookieFilePath()));
    }

    // Declared before the environment and so destroyed after it, as is m_proc: the paths named in
    // the settings last as long as their user.
    QTemporaryDir m_storage;
    QTemporaryDir m_proc;
    QScopedPointer<TestEnvironment> m_env;
    // The manager holds on to this object and writes defaults into it, so it has to live as long
    // as the manager is used. Tests read it and also change it on purpose.
    WindowOptions m_base;
    orlixWebManager* m_manager = nullptr;
    QElapsedTimer m_sinceConstruction;
    QScopedPointer<QSignalSpy> m_monitorStarted;
    qint64 m_monitorStartedAfterMs = -1;
    int m_pings = 0;
    int m_settingsWrites = 0;
};

QTEST_MAIN(tst_EnginePolicy)
#include "tst_enginepolicy.moc"
