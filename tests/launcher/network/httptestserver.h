// A real HTTP (or HTTPS) server on 127.0.0.1 that answers with canned responses and records
// every request it receives, so tests see exactly what a manager put on the wire.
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

class QTcpSocket;

struct RecordedRequest {
    QByteArray method;
    QString path;                       // without the query; also for absolute (proxy) targets
    QString host;                       // of an absolute target, else of the Host header
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QString clientCertificateName;      // common name of the client's certificate, if any
};

class HttpTestServer : public QTcpServer {
    Q_OBJECT

public:
    explicit HttpTestServer(QObject* parent = nullptr);

    // Serves TLS with this certificate and key. With clientCas, a client must present a
    // certificate issued by one of them or the handshake fails.
    void useTls(const QSslCertificate& certificate, const QSslKey& key,
                const QList<QSslCertificate>& clientCas = {});
    bool start();

    // The answer to a path; other paths get an empty HTML page. extraHeaders are whole header
    // lines, each ending in "\r\n".
    void respond(const QString& path, const QByteArray& extraHeaders, const QByteArray& body = "ok");

    // scheme://host:port + pathAndQuery.
    QUrl url(const QString& pathAndQuery, const QString& host = QStringLiteral("127.0.0.1")) const;

    QList<RecordedRequest> requests() const { return m_requests; }
    QList<RecordedRequest> requestsFor(const QString& path) const;
    // The header of the one request for path; a null array when it is absent.
    QByteArray headerOf(const QString& path, const QByteArray& name) const;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    struct Response {
        QByteArray extraHeaders;
        QByteArray body;
    };

    void serve(QTcpSocket* socket);
    // Takes one whole request off the front of buffer; false while it is incomplete.
    bool takeRequest(QByteArray& buffer, QTcpSocket* socket);
    QByteArray responseFor(const QString& path) const;

    bool m_tls = false;
    QSslCertificate m_certificate;
    QSslKey m_key;
    QList<QSslCertificate> m_clientCas;
    QHash<QString, Response> m_responses;
    QList<RecordedRequest> m_requests;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

#endif
