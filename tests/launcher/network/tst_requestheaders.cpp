// What the launcher's network manager puts on the wire: the language, the Referer and session
// for the local host, and the disk cache, seen by a real server on 127.0.0.1.
#include "httptestserver.h"
#include "networkwait.h"
#include "orlixsettings.h"
#include "page/networkaccessmanagerfactoryimpl.h"
#include "page/orlixnetwork.h"
#include "testenvironment.h"

#include <QNetworkDiskCache>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkSession>
#include <QSettings>
#include <QStandardPaths>
#include <QWebFrame>
#include <QWebPage>
#include <QtTest>

// Sessions are what the manager hands local-host requests, deprecated or not.
QT_WARNING_DISABLE_DEPRECATED

namespace {
const QByteArray kOwnReferer = "http://elsewhere.example/own";
const QByteArray kFromFrame = "<frame>"; // stands for the frame's URL in the tables

QList<QNetworkSession*> sessionsOf(QNetworkAccessManager* manager)
{
    // Finds sessions only while they are children of the manager, directly or deeper down; the
    // session tests count on that ownership.
    return manager->findChildren<QNetworkSession*>();
}
} // namespace

// Most tests here make a manager, send requests to a fresh HttpTestServer and compare what the
// server recorded with what the manager should have sent.
class tst_RequestHeaders : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_cacheHome.isValid());
        // Set before a manager makes its disk cache, so that the cache lands in the temporary
        // directory; the quota test checks this.
        qputenv("XDG_CACHE_HOME", m_cacheHome.path().toLocal8Bit());
        m_env.reset(new TestEnvironment("[SETTINGS]\n"));
        // createNetworkAccessManager() is used by several tests below, so the factory is
        // registered once up front.
        registerNetworkAccessManagerFactory(getNetworkAccessManagerFactory());
    }

    void init()
    {
        // A new server for each test and data row starts with no recorded requests, which the
        // exact counts below rely on.
        m_server.reset(new HttpTestServer);
        QVERIFY(m_server->start());
    }

    // The language test changes the process-wide default locale; this puts it back even when a
    // check has failed.
    void cleanup() { QLocale::setDefault(QLocale::system()); }

    void factoryMakesAnOrlixNetworkOwnedByTheParent()
    {
        QObject parent;
        QNetworkAccessManager* made = createNetworkAccessManager(&parent);
        QVERIFY(qobject_cast<orlixNetwork*>(made));
        // The cast above would also accept a subclass; the class name pins the exact type.
        QCOMPARE(made->metaObject()->className(), "orlixNetwork");
        QCOMPARE(made->parent(), &parent);
    }

    void acceptLanguageFollowsTheDefaultLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QByteArray>("ownValue");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("English") << "en_US" << QByteArray() << QByteArray("en-us,*");
        // The locale name appears in lower case with a hyphen, and languages other than English
        // get "en" as a second choice: "pt_PT" becomes "pt-pt,en,*".
        QTest::newRow("other language") << "pt_PT" << QByteArray() << QByteArray("pt-pt,en,*");
        QTest::newRow("C locale") << "C" << QByteArray() << QByteArray("c,en,*");
        QTest::newRow("replaces the request's own") << "de_DE" << QByteArray("fr") << QByteArray("de-de,en,*");
    }

    void acceptLanguageFollowsTheDefaultLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QByteArray, ownValue);
        QFETCH(QByteArray, expected);
        // Set before the manager is made, so the test does not depend on whether the locale is
        // read at construction or for each request.
        QLocale::setDefault(QLocale(locale));
        orlixNetwork manager;
        QNetworkRequest request(m_server->url("/page"));
        if (!ownValue.isEmpty())
            request.setRawHeader("Accept-Language", ownValue);
        QScopedPointer<QNetworkReply> reply(manager.get(request));
        QVERIFY(waitForReply(reply.data()));
        // headerOf() gives a null array unless exactly one request came in, so this also catches a
        // repeated one.
        QCOMPARE(m_server->headerOf("/page", "Accept-Language"), expected);
    }

    // The rows add up to one rule. A Referer is set only for a request from a frame with forcing
    // on. One the request already has is replaced only if, besides that, the infinite session or
    // client SSL is on; otherwise it goes out unchanged.
    void refererForTheLocalHost_data()
    {
        QTest::addColumn<bool>("fromFrame");
        QTest::addColumn<bool>("forceReferer");
        QTest::addColumn<bool>("infiniteSession");
        QTest::addColumn<bool>("clientSsl");
        QTest::addColumn<QByteArray>("ownReferer");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("frame: its URL") << true << true << false << false << QByteArray() << kFromFrame;
        QTest::newRow("frame, forcing off: none") << true << false << false << false << QByteArray() << QByteArray();
        QTest::newRow("no frame: none") << false << true << false << false << QByteArray() << QByteArray();
        QTest::newRow("own kept") << true << true << false << false << kOwnReferer << kOwnReferer;
        QTest::newRow("own replaced, session") << true << true << true << false << kOwnReferer << kFromFrame;
        QTest::newRow("own replaced, client ssl") << true << true << false << true << kOwnReferer << kFromFrame;
        QTest::newRow("own kept, forcing off") << true << false << true << true << kOwnReferer << kOwnReferer;
        QTest::newRow("own kept, no frame") << false << true << true << false << kOwnReferer << kOwnReferer;
    }

    void refererForTheLocalHost()
    {
        QFETCH(bool, fromFrame);
        QFETCH(bool, forceReferer);
        QFETCH(bool, infiniteSession);
        QFETCH(bool, clientSsl);
        QFETCH(QByteArray, ownReferer);
        QFETCH(QByteArray, expected);
        QWebPage page;
        auto* manager = qobject_cast<orlixNetwork*>(createNetworkAccessManager(&page));
        page.setNetworkAccessManager(manager);
        // The frame shows a local page by name, the request goes to the local address.
        QCOMPARE(loadInMainFrame(&page, QNetworkRequest(m_server->url("/origin page?q=ü", "localhost"))),
                 LoadResult::Succeeded);

        // The switches are set after the first load, so they act on the request for /target and
        // not on the one that fills the frame.
        manager->toggleForceReferer(forceReferer);
        manager->toggleInfiniteSession(infiniteSession);
        // Empty names are enough: the row for client SSL expects the call itself to change how the
        // Referer is treated.
        if (clientSsl)
            manager->setSslConfiguration(QString(), QString());
        QNetworkRequest request(m_server->url("/target"));
        if (!ownReferer.isEmpty())
            request.setRawHeader("Referer", ownReferer);
        // Loading through the page gives the request an originating frame, which still shows the
        // origin page at that moment. A direct get() has no frame, and so no URL to take a Referer
        // from.
        if (fromFrame) {
            QCOMPARE(loadInMainFrame(&page, request), LoadResult::Succeeded);
        } else {
            QScopedPointer<QNetworkReply> reply(manager->get(request));
            QVERIFY(waitForReply(reply.data()));
        }

        // The Referer must be the encoded URL: the space as "%20" and "ü" as its two UTF-8 bytes.
        // arg() fills only the lowest-numbered marker, here "%1", so "%20" stays as it is.
        if (expected == kFromFrame)
            expected = QStringLiteral("http://localhost:%1/origin%20page?q=%C3%BC").arg(m_server->serverPort()).toLatin1();
        const QList<HttpRequest> targets = m_server->requestsFor("/target");
        QCOMPARE(targets.size(), 1);
        // value() gives an empty array both for a missing header and for an empty one; contains()
        // makes sure that none was sent at all.
        QCOMPARE(targets.first().headers.contains("referer"), !expected.isEmpty());
        QCOMPARE(targets.first().headers.value("referer"), expected);
    }

    // Another host is reached through the server as an HTTP proxy, so no name lookup is needed.
    void anotherHostGetsNeitherRefererNorSession()
    {
        QWebPage page;
        auto* manager = qobject_cast<orlixNetwork*>(createNetworkAccessManager(&page));
        page.setNetworkAccessManager(manager);
        manager->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", m_server->serverPort()));
        manager->toggleInfiniteSession(true);
        // The first load gives the frame a URL; without it the second request would have no
        // Referer for the trivial reason that there was nothing to send.
        QCOMPARE(loadInMainFrame(&page, QNetworkRequest(QUrl("http://tv.example/origin"))), LoadResult::Succeeded);
        QCOMPARE(loadInMainFrame(&page, QNetworkRequest(QUrl("http://tv.example/target"))), LoadResult::Succeeded);

        const QList<HttpRequest> targets = m_server->requestsFor("/target");
        QCOMPARE(targets.size(), 1);
        QCOMPARE(targets.first().host, QStringLiteral("tv.example"));
        QVERIFY(!targets.first().headers.contains("referer"));
        // Shows that the manager did prepare this request, and left out only what is meant for the
        // local host.
        QVERIFY(targets.first().headers.contains("accept-language"));
        QVERIFY(sessionsOf(manager).isEmpty());
    }

    void infiniteSessionGivesEachLocalRequestANeverClosingSession()
    {
        orlixNetwork manager;
        manager.toggleInfiniteSession(true);
        // Both spellings must count as the local host, so two requests should leave two sessions.
        // The replies are gone by the time they are counted; the sessions stay with the manager.
        for (const char* host : {"localhost", "127.0.0.1"}) {
            QScopedPointer<QNetworkReply> reply(manager.get(QNetworkRequest(m_server->url("/page", host))));
            QVERIFY(waitForReply(reply.data()));
            QCOMPARE(reply->error(), QNetworkReply::NoError);
        }
        QCOMPARE(sessionsOf(&manager).size(), 2);
        for (QNetworkSession* session : sessionsOf(&manager))
            QCOMPARE(session->sessionProperty("AutoCloseSessionTimeout").toInt(), -1);

        manager.toggleInfiniteSession(false);
        QScopedPointer<QNetworkReply> reply(manager.get(QNetworkRequest(m_server->url("/page"))));
        QVERIFY(waitForReply(reply.data()));
        // Still two: switching off adds no session for the new request and does not remove the
        // earlier ones.
        QCOMPARE(sessionsOf(&manager).size(), 2);
    }

    void diskCacheServesRepeatsOnlyWhenOn_data()
    {
        QTest::addColumn<bool>("onFirst");
        QTest::addColumn<bool>("on");
        QTest::newRow("on") << false << true;
        QTest::newRow("off") << false << false;
        // Turning the cache off again must take it away from the manager, not just leave it
        // unused.
        QTest::newRow("on, then off") << true << false;
    }

    void diskCacheServesRepeatsOnlyWhenOn()
    {
        QFETCH(bool, onFirst);
        QFETCH(bool, on);
        // max-age=600 keeps the answer fresh for ten minutes, so a cache may serve the repeat
        // without asking the server again.
        m_server->respond("/cacheable", "Cache-Control: max-age=600\r\n", "cached body");
        orlixNetwork manager;
        if (onFirst)
            manager.setEnableDiskCache(true);
        manager.setEnableDiskCache(on);
        QCOMPARE(manager.cache() != nullptr, on);

        QScopedPointer<QNetworkReply> first(manager.get(QNetworkRequest(m_server->url("/cacheable"))));
        // The first reply has to finish before the second request goes out, or there would be no
        // stored answer to find.
        QVERIFY(waitForReply(first.data()));
        QScopedPointer<QNetworkReply> again(manager.get(QNetworkRequest(m_server->url("/cacheable"))));
        QVERIFY(waitForReply(again.data()));
        QCOMPARE(again->readAll(), QByteArray("cached body"));
        // With the cache on, the server sees only the first request; with it off, both. The body
        // is the same either way, so the count and the attribute below tell the cases apart.
        QCOMPARE(m_server->requestsFor("/cacheable").size(), on ? 1 : 2);
        QCOMPARE(again->attribute(QNetworkRequest::SourceIsFromCacheAttribute).toBool(), on);
        QCOMPARE(again->request().attribute(QNetworkRequest::CacheLoadControlAttribute).isValid(), on);
    }

    void diskCacheQuotaComesFromTheSettings_data()
    {
        // Asks a fresh cache for its built-in limit, so the fallback rows hold whatever value Qt
        // uses.
        const qint64 own = QNetworkDiskCache().maximumCacheSize();
        QTest::addColumn<QString>("settings");
        QTest::addColumn<qint64>("maximum");
        QTest::newRow("20 MiB") << "DISK_CACHE_QUOTA=20" << qint64(20971520);
        // 5000 MiB is 5242880000 bytes, more than 32 bits can hold. The cast on the first factor
        // makes the whole product 64 bits wide, and the row fails if the quota is cut down on its
        // way to the cache.
        QTest::newRow("beyond 4 GiB") << "DISK_CACHE_QUOTA=5000" << qint64(5000) * 1024 * 1024;
        QTest::newRow("not a number") << "DISK_CACHE_QUOTA=twenty" << own;
        QTest::newRow("negative") << "DISK_CACHE_QUOTA=-1" << own;
        QTest::newRow("absent") << "" << own;
    }

    void diskCacheQuotaComesFromTheSettings()
    {
        QFETCH(QString, settings);
        QFETCH(qint64, maximum);
        // The settings must be in place before the cache is switched on.
        useGlobalSettings("[SETTINGS]\n" + settings + "\n");
        orlixNetwork manager;
        manager.setEnableDiskCache(true);
        auto* cache = qobject_cast<QNetworkDiskCache*>(manager.cache());
        QVERIFY(cache);
        QCOMPARE(cache->maximumCacheSize(), maximum);
        // The added "/" keeps a sibling directory whose name merely begins the same from passing.
        QVERIFY(cache->cacheDirectory().startsWith(m_cacheHome.path() + "/"));
    }

private:
    // Rewrites the settings file and has the settings re-read it.
    void useGlobalSettings(const QString& text)
    {
        QFile file(m_env->settingsPath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
        // Closing writes out buffered text, so the reload below reads the complete file.
        file.close();
        QSettings(m_env->settingsPath(), QSettings::IniFormat).sync(); // drops the shared parsed copy
        orlixSettings::getInstance()->loadGlobalSettings();
    }

    // Members are destroyed in reverse order, so the server and the environment go before the
    // cache directory is deleted.
    QTemporaryDir m_cacheHome;
    QScopedPointer<TestEnvironment> m_env;
    QScopedPointer<HttpTestServer> m_server;
};

QTEST_MAIN(tst_RequestHeaders)
#include "tst_requestheaders.moc"
