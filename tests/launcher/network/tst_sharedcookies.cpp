// The shared cookie jar as the windows use it: lent to one page's manager after another, saved
// when a window goes, and read back by a jar of a later run.
#include "browserservice/pavlovacookiejar.h"
#include "httptestserver.h"
#include "networkwait.h"
#include "page/networkaccessmanagerfactoryimpl.h"
#include "page/orlixnetwork.h"
#include "testenvironment.h"

#include <QNetworkReply>
#include <QWebPage>
#include <QtTest>

namespace {
// What a window does with the jar: lend it to its page's manager and take it back at once.
void lendSharedJar(QNetworkAccessManager* manager)
{
    PavlovaCookieJar* jar = getBrowserCookieJarInstance();
    QObject* keeper = jar->parent();
    manager->setCookieJar(jar);
    jar->setParent(keeper);
}
} // namespace

class tst_SharedCookies : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_env.reset(new TestEnvironment("[SETTINGS]\n"));
        registerNetworkAccessManagerFactory(getNetworkAccessManagerFactory());
        QVERIFY(m_server.start());
        m_server.respond("/login", "Set-Cookie: kept=1; Max-Age=3600; Path=/\r\n"
                                   "Set-Cookie: session=1; Path=/\r\n");
    }

    void cookiesOfOnePageReachTheNextAndALaterRun()
    {
        const QStringList paths{"/login", "/second", "/third"};
        for (const QString& path : paths) {
            auto* page = new QWebPage;
            QNetworkAccessManager* manager = createNetworkAccessManager(page);
            page->setNetworkAccessManager(manager);
            lendSharedJar(manager);
            connect(page, &QObject::destroyed, getBrowserCookieJarInstance(), &PavlovaCookieJar::saveToDisk);
            QCOMPARE(loadInMainFrame(page, QNetworkRequest(m_server.url(path))), LoadResult::Succeeded);
            delete page;
        }
        QCOMPARE(m_server.headerOf("/login", "Cookie"), QByteArray());
        QCOMPARE(m_server.headerOf("/third", "Cookie"), QByteArray("kept=1; session=1"));

        // A later run: only the persistent cookie was stored.
        orlixNetwork manager;
        manager.setCookieJar(new PavlovaCookieJar);
        QScopedPointer<QNetworkReply> reply(manager.get(QNetworkRequest(m_server.url("/later"))));
        QVERIFY(waitForReply(reply.data()));
        QCOMPARE(m_server.headerOf("/later", "Cookie"), QByteArray("kept=1"));
    }

private:
    QScopedPointer<TestEnvironment> m_env;
    HttpTestServer m_server;
};

QTEST_MAIN(tst_SharedCookies)
#include "tst_sharedcookies.moc"
