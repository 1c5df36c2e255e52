// What the pages put on the wire: user agents, the proxy from the environment, answers to
// authentication requests and the record of SSL errors, against servers on 127.0.0.1.
#include "httptestserver.h"
#include "page/webpage.h"
#include "page/webpagehbbtv.h"
#include "pageprobe.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QPushButton>
#include <QSslKey>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QWebFrame>
#include <QtTest>

#include <memory>

namespace {
// Marks a variable that is to be removed, which differs from one set to an empty value; the proxy
// rows test both.
const QByteArray kUnset("<unset>");
// Placeholder in the data rows; userAgentSent() swaps it for the agent measured in initTestCase().
const QString kEngineDefault("<engine default>");

void setEnvironment(const char* name, const QByteArray& value)
{
    if (value == kUnset)
        qunsetenv(name);
    else
        qputenv(name, value);
}

// Both classes come back as a plain QWebPage, so callers reach the shared additions through
// pageExtSettingsOf().
std::unique_ptr<QWebPage> makePage(bool hbbtv)
{
    if (hbbtv)
        return std::make_unique<WebPageHbbtv>();
    return std::make_unique<WebPage>();
}

// Answers the next authentication dialog as answer says, from inside its event loop.
void answerAuthenticationDialog(const std::function<void(QDialog*)>& answer)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(widget);
            if (dialog && dialog->isVisible() && dialog->windowTitle() == "HTTP Authentication") {
                // deleteLater() waits for the event loop, so the timer and the captured answer
                // stay valid until this call ends. Stopping it first keeps a second tick from
                // answering again while the click is being handled.
                poll->deleteLater();
                poll->stop();
                answer(dialog);
                return;
            }
        }
    });
    poll->start(20);
}

// A TLS server with a freshly made self-signed certificate, which no client trusts.
class UntrustedTlsServer : public QTcpServer {
public:
    // Makes a new key and certificate for each server, which needs the openssl program on the
    // machine; returns false if it is missing, fails or takes over a minute.
    bool start()
    {
        QProcess openssl;
        // -nodes leaves the key file without a passphrase, so QSslKey can read it as it is.
        openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                                  "/CN=untrusted.test", "-keyout", m_dir.filePath("key.pem"), "-out",
                                  m_dir.filePath("cert.pem")});
        if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
            return false;
        QFile keyFile(m_dir.filePath("key.pem"));
        QFile certFile(m_dir.filePath("cert.pem"));
        if (!keyFile.open(QIODevice::ReadOnly) || !certFile.open(QIODevice::ReadOnly))
            return false;
        m_key = QSslKey(keyFile.readAll(), QSsl::Rsa);
        m_certificate = QSslCertificate(certFile.readAll());
        // Without a port number the system picks a free one; the test reads it from serverPort().
        return listen(QHostAddress::LocalHost);
    }

protected:
    // Replaces the plain socket that QTcpServer would make. The key and the certificate have to be
    // set before the handshake starts, and the socket deletes itself once the client is gone.
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QSslSocket(this);
        socket->setSocketDescriptor(descriptor);
        socket->setPrivateKey(m_key);
        socket->setLocalCertificate(m_certificate);
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        socket->startServerEncryption();
    }

private:
    QTemporaryDir m_dir;
    QSslKey m_key;
    QSslCertificate m_certificate;
};
} // namespace

// Pages are loaded from m_server, and the tests then read from its list of requests what was
// really sent. LC_ALL is "de_DE" between tests; those that change it set it back.
class tst_PageNetwork : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The sslErrors signal carries both types, and a QSignalSpy can record only arguments
        // whose types are registered.
        qRegisterMetaType<QNetworkReply*>();
        qRegisterMetaType<QList<QSslError>>();
        qputenv("LC_ALL", "de_DE");
        // A bare QWebPage shows which agent the engine sends by itself; the rows with an empty
        // user agent are compared with this.
        QWebPage plain;
        QVERIFY(loadAndWait(&plain, m_server.url("/plain")));
        m_engineDefaultAgent = m_server.requests().last().header("User-Agent");
        QVERIFY(!m_engineDefaultAgent.isEmpty());
    }

    // Runs after a failed test too, so its proxy cannot affect the pages of the next one.
    void cleanup()
    {
        qunsetenv("http_proxy");
    }

    void castsByClassName_data()
    {
        QTest::addColumn<bool>("hbbtv");
        QTest::newRow("WebPage") << false;
        QTest::newRow("WebPageHbbtv") << true;
    }

    void castsByClassName()
    {
        QFETCH(bool, hbbtv);
        std::unique_ptr<QWebPage> page = makePage(hbbtv);
        QCOMPARE(qobject_cast<WebPage*>(page.get()) != nullptr, !hbbtv);
        QCOMPARE(qobject_cast<WebPageHbbtv*>(page.get()) != nullptr, hbbtv);
        WebPageExtSettings* settings = pageExtSettingsOf(page.get());
        QVERIFY(settings);
        QCOMPARE(settings->page, page.get());
        QCOMPARE(settings->hbbtvPage, hbbtv);
        QCOMPARE(settings->interruptingJavaScriptEnabled, false);

        // A page of neither class, and a null pointer, both give null rather than settings.
        QWebPage plain;
        QCOMPARE(pageExtSettingsOf(&plain), static_cast<WebPageExtSettings*>(nullptr));
        QCOMPARE(pageExtSettingsOf(nullptr), static_cast<WebPageExtSettings*>(nullptr));
    }

    // Only the HbbTV page replaces %LANG: every occurrence, in this exact case, with LC_ALL as it
    // stands. Unset, it leaves nothing between the brackets. An empty agent means the engine's own
    // on both pages.
    void userAgentSent_data()
    {
        QTest::addColumn<bool>("hbbtv");
        QTest::addColumn<QString>("userAgent");
        QTest::addColumn<QByteArray>("lcAll");
        QTest::addColumn<QString>("expected");
        QTest::newRow("page keeps %LANG") << false << "TV/1.0 (%LANG)" << QByteArray("de_DE") << "TV/1.0 (%LANG)";
        QTest::newRow("hbbtv puts LC_ALL") << true << "TV/1.0 (%LANG; %LANG)" << QByteArray("de_DE")
                                           << "TV/1.0 (de_DE; de_DE)";
        QTest::newRow("hbbtv, LC_ALL unset") << true << "TV/1.0 (%LANG)" << kUnset << "TV/1.0 ()";
        QTest::newRow("hbbtv, other case") << true << "TV/1.0 (%lang)" << QByteArray("de_DE") << "TV/1.0 (%lang)";
        QTest::newRow("page, empty") << false << "" << QByteArray("de_DE") << kEngineDefault;
        QTest::newRow("hbbtv, empty") << true << "" << QByteArray("de_DE") << kEngineDefault;
    }

    void userAgentSent()
    {
        QFETCH(bool, hbbtv);
        QFETCH(QString, userAgent);
        QFETCH(QByteArray, lcAll);
        QFETCH(QString, expected);
        if (expected == kEngineDefault)
            expected = QString::fromUtf8(m_engineDefaultAgent);
        setEnvironment("LC_ALL", lcAll);

        std::unique_ptr<QWebPage> page = makePage(hbbtv);
        WebPageExtSettings* settings = pageExtSettingsOf(page.get());
        settings->setUserAgent(userAgent);
        QVERIFY(loadAndWait(page.get(), m_server.url("/agent")));

        // Checks the agent twice: as the server received it, and as the page names it when asked
        // for the URL.
        QCOMPARE(QString::fromUtf8(m_server.requests().last().header("User-Agent")), expected);
        QCOMPARE(settings->userAgentForUrl(m_server.url("/agent")), expected);
        qputenv("LC_ALL", "de_DE");
    }

    void languageFollowsEveryRequest()
    {
        WebPageHbbtv page;
        // Set once for both loads: the placeholder must be kept and filled in anew for each
        // request, not when the agent is set.
        page.setUserAgent("TV/1.0 (%LANG)");
        qputenv("LC_ALL", "fr_FR");
        QVERIFY(loadAndWait(&page, m_server.url("/first")));
        qputenv("LC_ALL", "es_ES");
        QVERIFY(loadAndWait(&page, m_server.url("/second")));
        qputenv("LC_ALL", "de_DE");

        const QList<HttpRequest>& requests = m_server.requests();
        // Counts back from the end of the list, which holds only as long as each of the two loads
        // makes a single request.
        QCOMPARE(requests[requests.size() - 2].header("User-Agent"), QByteArray("TV/1.0 (fr_FR)"));
        QCOMPARE(requests.last().header("User-Agent"), QByteArray("TV/1.0 (es_ES)"));
    }

    // Without a port 8080 is used. In "proxy.test:3128" the part before the colon reads as a URL
    // scheme, which leaves no host, and a space makes a host invalid; such values give no proxy.
    void proxyFromEnvironment_data()
    {
        QTest::addColumn<QByteArray>("httpProxy");
        QTest::addColumn<QString>("host"); // empty: no proxy
        QTest::addColumn<int>("port");
        QTest::newRow("no port") << QByteArray("http://proxy.test") << "proxy.test" << 8080;
        QTest::newRow("port 3128") << QByteArray("http://proxy.test:3128/") << "proxy.test" << 3128;
        QTest::newRow("unset") << kUnset << "" << 0;
        QTest::newRow("empty") << QByteArray("") << "" << 0;
        QTest::newRow("no host") << QByteArray("http://") << "" << 0;
        QTest::newRow("no scheme") << QByteArray("proxy.test:3128") << "" << 0;
        QTest::newRow("malformed") << QByteArray("http://proxy test:80") << "" << 0;
    }

    void proxyFromEnvironment()
    {
        QFETCH(QByteArray, httpProxy);
        QFETCH(QString, host);
        QFETCH(int, port);
        setEnvironment("http_proxy", httpProxy);

        for (bool hbbtv : {false, true}) {
            // The page is built after the variable is set and lasts only for this statement; the
            // proxy is a copy and outlives it.
            const QNetworkProxy proxy = makePage(hbbtv)->networkAccessManager()->proxy();
            if (host.isEmpty()) {
                QVERIFY(proxy.type() != QNetworkProxy::HttpProxy);
                QVERIFY(proxy.hostName().isEmpty());
                continue;
            }
            QCOMPARE(proxy.type(), QNetworkProxy::HttpProxy);
            QCOMPARE(proxy.hostName(), host);
            QCOMPARE(int(proxy.port()), port);
            QVERIFY(proxy.user().isEmpty());
            QVERIFY(proxy.password().isEmpty());
        }
    }

    void requestsGoThroughTheProxy()
    {
        // The test server itself plays the proxy, at its own address and port.
        qputenv("http_proxy", m_server.url("/").toString().toUtf8());
        WebPage page;
        QVERIFY(loadAndWait(&page, QUrl("http://application.invalid/start.html")));
        // A client sends a proxy the full URL as the request target, not just the path. Names
        // under .invalid do not resolve, so the load could succeed only through the proxy.
        QCOMPARE(m_server.requests().last().target, QByteArray("http://application.invalid/start.html"));
    }

    void authenticationDialog_data()
    {
        QTest::addColumn<bool>("hbbtv");
        QTest::addColumn<bool>("replaceManager");
        QTest::addColumn<bool>("accept");
        QTest::newRow("page, accepted") << false << false << true;
        QTest::newRow("page, cancelled") << false << false << false;
        QTest::newRow("hbbtv, accepted") << true << false << true;
        QTest::newRow("page, installed manager") << false << true << true;
        QTest::newRow("hbbtv, installed manager") << true << true << true;
    }

    void authenticationDialog()
    {
        QFETCH(bool, hbbtv);
        QFETCH(bool, replaceManager);
        QFETCH(bool, accept);
        m_server.setResponder(&HttpTestServer::basicAuthResponse);
        std::unique_ptr<QWebPage> page = makePage(hbbtv);
        if (replaceManager) {
            // A manager installed later is not known to the page's additions, so it has to be
            // connected by hand for the dialog to appear.
            auto* manager = new QNetworkAccessManager(page.get());
            page->setNetworkAccessManager(manager);
            pageExtSettingsOf(page.get())->connectNetworkAccessManager(manager);
        }
        // Gives every row its own address, such as /private/page,_accepted, which the text of the
        // dialog must then show.
        const QUrl url = m_server.url(QString("/private/%1").arg(QTest::currentDataTag()).replace(' ', '_'));

        QString shownText;
        answerAuthenticationDialog([&](QDialog* dialog) {
            const QList<QLineEdit*> edits = dialog->findChildren<QLineEdit*>();
            for (QLabel* label : dialog->findChildren<QLabel*>()) {
                // The message is told from the other labels by its word wrap.
                if (label->wordWrap())
                    shownText = label->text();
            }
            // Fills in the fields only if there are two and the second hides its input. Otherwise
            // they stay as they are and the check on the Authorization header fails.
            if (edits.size() == 2 && edits[1]->echoMode() == QLineEdit::Password) {
                edits[0]->setText("alice");
                edits[1]->setText("s3cret:x");
            }
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            buttons->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        });
        QVERIFY(loadAndWait(page.get(), url));
        // Put back before the comparisons, so that a failed one does not leave the following tests
        // with a server that asks for a password.
        m_server.setResponder([](const HttpRequest&) { return HttpTestServer::htmlResponse("ok"); });

        QCOMPARE(shownText, "Enter with username and password for: " + url.toString());
        // After Ok the last request is the repeated one with the credentials; after Cancel there
        // is none with them. Basic authentication splits at the first colon, so the one inside the
        // password does no harm.
        const QByteArray authorization = m_server.requests().last().header("Authorization");
        if (accept) {
            QCOMPARE(authorization, "Basic " + QByteArray("alice:s3cret:x").toBase64());
            QCOMPARE(page->mainFrame()->toPlainText(), QString("welcome"));
        } else {
            QVERIFY(authorization.isEmpty());
            QVERIFY(page->mainFrame()->toPlainText() != "welcome");
        }
    }

    void firstSslErrorIsKept()
    {
        UntrustedTlsServer tls;
        QVERIFY(tls.start());
        WebPage page;
        QCOMPARE(page.sslErrorCode(), 0);
        QSignalSpy reported(page.networkAccessManager(), &QNetworkAccessManager::sslErrors);
        // The result is not checked, as the load is expected to fail on the certificate.
        loadAndWait(&page, QUrl(QString("https://127.0.0.1:%1/").arg(tls.serverPort())));

        QCOMPARE(reported.count(), 1);
        // The second argument of the signal is the list of errors. It may hold several, and the
        // page must keep the code of the first.
        const auto errors = reported.first().at(1).value<QList<QSslError>>();
        QVERIFY(!errors.isEmpty());
        QCOMPARE(page.sslErrorCode(), int(errors.first().error()));
        // The code is 0 before any error, so this makes sure that the comparison above did not
        // merely match two zeros.
        QVERIFY(page.sslErrorCode() != 0);
    }

private:
    HttpTestServer m_server;
    QByteArray m_engineDefaultAgent;
};

QTEST_MAIN(tst_PageNetwork)
#include "tst_pagenetwork.moc"
