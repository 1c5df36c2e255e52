// The application's client certificate against a TLS server on 127.0.0.1 that demands one, and
// the SSL errors of a server nobody vouches for. Certificates come from the openssl command.
#include "httptestserver.h"
#include "networkwait.h"
#include "page/orlixnetwork.h"
#include "testcertificates.h"
#include "testenvironment.h"

#include <QDir>
#include <QNetworkReply>
#include <QWebPage>
#include <QtTest>

namespace {
QStringList g_messages;
QtMessageHandler g_testHandler = nullptr;

void recordMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    g_messages << message;
    // Passes the message on to the handler that was there before, so the test's normal output is
    // kept.
    g_testHandler(type, context, message);
}

void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // In a plain function a failed QVERIFY returns from here only: the test is marked as failed,
    // but its caller carries on.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}
} // namespace

class tst_ClientCertificate : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_env.reset(new TestEnvironment("[SETTINGS]\n"));
        QVERIFY2(m_certificates.generate(), qPrintable(m_certificates.errorText()));
        // As at start-up: the process-wide configuration trusts the set's CA bundle.
        QSslConfiguration defaults = QSslConfiguration::defaultConfiguration();
        // The CA is added to the existing ones, not put in their place. It has to be in the
        // default configuration before a manager opens a connection, or server.pem would be
        // refused in the rows that expect success.
        defaults.setCaCertificates(defaults.caCertificates() << m_certificates.certificate("ca.pem"));
        QSslConfiguration::setDefaultConfiguration(defaults);
        g_testHandler = qInstallMessageHandler(recordMessage);
    }

    void cleanupTestCase() { qInstallMessageHandler(g_testHandler); }

    // Runs before each data row too, so a message logged by one row cannot decide the next.
    void init() { g_messages.clear(); }

    void serverDemandingACertificateSeesTheClients_data()
    {
        const QString secret = QString::fromLatin1(TestCertificates::kPassPhrase);
        QTest::addColumn<QString>("cert");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("passPhrase");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("pass phrase given") << "client.pem" << "client.key" << secret << true;
        // "<stored>" is a marker; the test swaps it for the path of a file made at run time.
        QTest::newRow("pass phrase from secure storage") << "client.pem" << "client.key" << "<stored>" << true;
        QTest::newRow("wrong pass phrase") << "client.pem" << "client.key" << "guess" << false;
        QTest::newRow("unreadable key") << "client.pem" << "missing.key" << secret << false;
        QTest::newRow("unreadable certificate") << "missing.pem" << "client.key" << secret << false;
        QTest::newRow("no client configuration") << QString() << QString() << QString() << false;
    }

    void serverDemandingACertificateSeesTheClients()
    {
        QFETCH(QString, cert);
        QFETCH(QString, key);
        QFETCH(QString, passPhrase);
        QFETCH(bool, accepted);
        HttpTestServer server;
        // Passing ca.pem as the client CA is what makes the server demand a certificate.
        server.useTls(m_certificates.certificate("server.pem"), m_certificates.unlockedKey("server.key"),
                      {m_certificates.certificate("ca.pem")});
        QVERIFY(server.start());

        orlixNetwork manager;
        if (passPhrase == "<stored>")
            passPhrase = storedPassPhraseFile();
        // The row without a configuration skips this call, so the manager has no certificate to
        // show.
        if (!cert.isEmpty())
            manager.setSslConfiguration(m_certificates.path(cert), m_certificates.path(key), passPhrase);
        // "localhost" is among the names in server.pem, so a failure here comes from the client's
        // side of the handshake.
        QScopedPointer<QNetworkReply> reply(manager.get(QNetworkRequest(server.url("/secure", "localhost"))));
        QVERIFY(waitForReply(reply.data()));

        QCOMPARE(reply->error() == QNetworkReply::NoError, accepted);
        const QList<HttpRequest> received = server.requests();
        // A refused handshake ends before any HTTP is read, so the server must have recorded
        // nothing.
        QCOMPARE(received.size(), accepted ? 1 : 0);
        if (accepted)
            QCOMPARE(received.first().clientCertificateName, QStringLiteral("yvk-client"));
        // Holds for the failing rows as well: a message about a bad key or pass phrase must not
        // quote the phrase.
        for (const QString& message : qAsConst(g_messages))
            QVERIFY2(!message.contains(TestCertificates::kPassPhrase), qPrintable(message));
    }

    void aServerNobodyVouchesForFailsTheLoadAndIsLogged()
    {
        HttpTestServer server;
        // No client CAs are given, so the server demands nothing; the load can only fail over
        // self.pem, which was never added to the trusted CAs.
        server.useTls(m_certificates.certificate("self.pem"), m_certificates.unlockedKey("self.key"));
        QVERIFY(server.start());
        QWebPage page;
        // The page is the manager's parent and deletes it.
        auto* manager = new orlixNetwork(&page);
        page.setNetworkAccessManager(manager);

        QCOMPARE(loadInMainFrame(&page, QNetworkRequest(server.url("/page"))), LoadResult::Failed);
        QVERIFY(server.requests().isEmpty());
        const QString selfSigned = QString::number(QSslError::SelfSignedCertificate);
        // contains() on a string list compares whole entries, so the message must be exactly "ssl
        // error: " and the number.
        QVERIFY2(g_messages.contains("ssl error: " + selfSigned), qPrintable(g_messages.join('\n')));
    }

private:
    // A file whose own content is a decoy: the pass phrase is its copy in secure storage, which
    // ends at the first zero byte.
    QString storedPassPhraseFile()
    {
        const QString path = m_env->deviceRoot() + "/applications/YVK/pass-phrase";
        writeFile(path, "decoy");
        const QString store = m_env->deviceRoot() + "/secure";
        qputenv("YVK_SECURE_STORAGE_DIR", store.toLocal8Bit());
        // path is absolute, so the copy lies under the store at the full path of the original. The
        // explicit length of 5 keeps the leading zero byte; without it the array would end at once
        // and "tail" would never be written.
        writeFile(store + path, QByteArray(TestCertificates::kPassPhrase) + QByteArray("\0tail", 5));
        return path;
    }

    QScopedPointer<TestEnvironment> m_env;
    TestCertificates m_certificates;
};

QTEST_MAIN(tst_ClientCertificate)
#include "tst_clientcertificate.moc"
