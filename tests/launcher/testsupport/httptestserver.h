// A real HTTP (or HTTPS) server on 127.0.0.1 for tests. It records every request it receives,
// so tests see exactly what was put on the wire, and answers each path as the test asked:
// a canned answer per path, else the test's responder, else a small HTML page. Several
// requests may share one connection; it also takes a proxy's absolute targets.
#ifndef YVK_TESTS_HTTPTESTSERVER_H
#define YVK_TESTS_HTTPTESTSERVER_H

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QUrl>

#include <functional>

class QTcpSocket;

struct HttpRequest {
    QByteArray method;
    QByteArray target;                    // as on the request line
    QString path;                         // without the query; also for absolute (proxy) targets
    QString host;                         // of an absolute target, else of the Host header
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QString clientCertificateName;        // common name of the client's certificate, if any

    QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
};

class HttpTestServer : public QTcpServer {
    Q_OBJECT

public:
    // A whole response. A null answer leaves the request unanswered and the connection open
    // (a server that hangs).
    using Responder = std::function<QByteArray(const HttpRequest&)>;

    // Listens at once on a free port of 127.0.0.1.
    explicit HttpTestServer(QObject* parent = nullptr);

    // Serves TLS with this certificate and key from now on. With clientCas, a client must
    // present a certificate issued by one of them or the handshake fails.
    void useTls(const QSslCertificate& certificate, const QSslKey& key,
                const QList<QSslCertificate>& clientCas = {});
    // True when the server listens.
    bool start();

    // The answer to a path. extraHeaders are whole header lines, each ending in "\r\n".
    void respond(const QString& path, const QByteArray& extraHeaders, const QByteArray& body = "ok");
    // The answer to every path that has none of its own.
    void setResponder(Responder responder) { m_responder = std::move(responder); }

    // scheme://host:port + pathAndQuery.
    QUrl url(const QString& pathAndQuery = QStringLiteral("/"), const QString& host = QStringLiteral("127.0.0.1")) const;
    quint16 port() const { return serverPort(); }

    const QList<HttpRequest>& requests() const { return m_requests; }
    QList<HttpRequest> requestsFor(const QString& path) const;
    // The header of the one request for path; a null array when it is absent.
    QByteArray headerOf(const QString& path, const QByteArray& name) const;

    // A page that closes its connection.
    static QByteArray htmlResponse(const QByteArray& body);
    // A 401 asking for Basic credentials, until a request carries an Authorization header.
    static QByteArray basicAuthResponse(const HttpRequest& request);

signals:
    void requestReceived();

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    struct Response {
        QByteArray extraHeaders;
        QByteArray body;
    };

    void serve(QTcpSocket* socket);
    // Takes one whole request off the front of buffer; false while it is incomplete.
    bool takeRequest(QByteArray& buffer, HttpRequest* request);
    void answer(QTcpSocket* socket, const HttpRequest& request);
    QByteArray responseFor(const HttpRequest& request) const;

    bool m_tls = false;
    QSslCertificate m_certificate;
    QSslKey m_key;
    QList<QSslCertificate> m_clientCas;
    QHash<QString, Response> m_responses;
    Responder m_responder;
    QList<HttpRequest> m_requests;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

#endif
