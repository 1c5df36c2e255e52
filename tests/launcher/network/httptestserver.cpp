/*
 * Answers HTTP requests over plain or TLS sockets with canned pages and keeps what came in for
 * tests to query. A new connection reaches incomingConnection(), which prepares the socket and
 * hands it to serve(). Bytes gather in a buffer per socket until takeRequest() can cut a whole
 * request off the front, record it and write the reply. useTls() has to come before connections
 * arrive, and start() before url(), which needs the port.
 */
#include "httptestserver.h"

#include <QHostAddress>
#include <QSslConfiguration>
#include <QSslSocket>

namespace {
const QByteArray kHeaderEnd = "\r\n\r\n";

QString hostOfHeader(const QByteArray& hostHeader)
{
    // Without a scheme, QUrl would not read the text as host and port. With it, "tv.example:80"
    // gives "tv.example".
    return QUrl(QStringLiteral("http://") + QString::fromLatin1(hostHeader)).host();
}
} // namespace

HttpTestServer::HttpTestServer(QObject* parent)
    : QTcpServer(parent)
{
}

void HttpTestServer::useTls(const QSslCertificate& certificate, const QSslKey& key,
                            const QList<QSslCertificate>& clientCas)
{
    m_tls = true;
    m_certificate = certificate;
    m_key = key;
    m_clientCas = clientCas;
}

bool HttpTestServer::start()
{
    // No port is passed, so the system picks a free one; url() reads it back through serverPort().
    return listen(QHostAddress::LocalHost);
}

void HttpTestServer::respond(const QString& path, const QByteArray& extraHeaders, const QByteArray& body)
{
    m_responses.insert(path, Response{extraHeaders, body});
}

QUrl HttpTestServer::url(const QString& pathAndQuery, const QString& host) const
{
    const QString scheme = m_tls ? QStringLiteral("https") : QStringLiteral("http");
    // pathAndQuery goes in last, so an escape in it such as "%20" is not taken for a place marker
    // by a later arg().
    return QUrl(QStringLiteral("%1://%2:%3%4").arg(scheme, host).arg(serverPort()).arg(pathAndQuery));
}

QList<RecordedRequest> HttpTestServer::requestsFor(const QString& path) const
{
    QList<RecordedRequest> found;
    for (const RecordedRequest& request : m_requests) {
        if (request.path == path)
            found << request;
    }
    return found;
}

QByteArray HttpTestServer::headerOf(const QString& path, const QByteArray& name) const
{
    const QList<RecordedRequest> found = requestsFor(path);
    // Two or more requests for the path also give the null array, so comparing with a real value
    // also proves that there was exactly one.
    return found.size() == 1 ? found.first().headers.value(name.toLower()) : QByteArray();
}

void HttpTestServer::incomingConnection(qintptr descriptor)
{
    if (!m_tls) {
        auto* socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
        serve(socket);
        return;
    }
    auto* socket = new QSslSocket(this);
    socket->setSocketDescriptor(descriptor);
    socket->setLocalCertificate(m_certificate);
    socket->setPrivateKey(m_key);
    if (!m_clientCas.isEmpty()) {
        QSslConfiguration configuration = socket->sslConfiguration();
        configuration.setCaCertificates(m_clientCas);
        configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
        socket->setSslConfiguration(configuration);
    }
    serve(socket);
    // Comes last, because the handshake uses the certificate, key and verify mode set above.
    socket->startServerEncryption();
}

void HttpTestServer::serve(QTcpSocket* socket)
{
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        // One read may bring part of a request or several, so the loop runs until no whole one is
        // left.
        while (takeRequest(buffer, socket)) {
        }
    });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        m_buffers.remove(socket);
        socket->deleteLater();
    });
}

bool HttpTestServer::takeRequest(QByteArray& buffer, QTcpSocket* socket)
{
    const int headerEnd = buffer.indexOf(kHeaderEnd);
    if (headerEnd < 0)
        return false;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    RecordedRequest request;
    request.method = requestLine.value(0);
    for (const QByteArray& line : lines.mid(1)) {
        const int colon = line.indexOf(':');
        request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    // A missing Content-Length converts to 0. With the header end at 40 and a body of 5, 49 bytes
    // are needed; until then the buffer stays untouched and is parsed again on the next read.
    const int bodyLength = request.headers.value("content-length").toInt();
    if (buffer.size() < headerEnd + kHeaderEnd.size() + bodyLength)
        return false;
    buffer.remove(0, headerEnd + kHeaderEnd.size() + bodyLength);

    const QUrl target = QUrl::fromEncoded(requestLine.value(1));
    request.path = target.path();
    request.host = target.host().isEmpty() ? hostOfHeader(request.headers.value("host")) : target.host();
    if (auto* tls = qobject_cast<QSslSocket*>(socket))
        request.clientCertificateName = tls->peerCertificate().subjectInfo(QSslCertificate::CommonName).value(0);
    m_requests << request;
    socket->write(responseFor(request.path));
    return true;
}

QByteArray HttpTestServer::responseFor(const QString& path) const
{
    const Response response = m_responses.value(path, Response{QByteArray(), "<html><body></body></html>"});
    // extraHeaders bring their own line ends, so the "\r\n" after them is the blank line that ends
    // the header.
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: "
        + QByteArray::number(response.body.size()) + "\r\n" + response.extraHeaders + "\r\n" + response.body;
}
