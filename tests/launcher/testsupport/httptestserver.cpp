#include "httptestserver.h"

#include <QHostAddress>
#include <QSslConfiguration>
#include <QSslSocket>

namespace {
const QByteArray kHeaderEnd = "\r\n\r\n";

QString hostOfHeader(const QByteArray& hostHeader)
{
    return QUrl(QStringLiteral("http://") + QString::fromLatin1(hostHeader)).host();
}

QByteArray keptOpenResponse(const QByteArray& extraHeaders, const QByteArray& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + QByteArray::number(body.size())
        + "\r\n" + extraHeaders + "\r\n" + body;
}

QByteArray closingResponse(const QByteArray& status, const QByteArray& headers, const QByteArray& body)
{
    return "HTTP/1.1 " + status + "\r\n" + headers + "Connection: close\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

bool closesConnection(const QByteArray& response)
{
    const int headerEnd = response.indexOf(kHeaderEnd);
    return response.left(headerEnd).toLower().contains("\r\nconnection: close");
}
} // namespace

HttpTestServer::HttpTestServer(QObject* parent)
    : QTcpServer(parent)
{
    listen(QHostAddress::LocalHost);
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
    return isListening() || listen(QHostAddress::LocalHost);
}

void HttpTestServer::respond(const QString& path, const QByteArray& extraHeaders, const QByteArray& body)
{
    m_responses.insert(path, Response{extraHeaders, body});
}

QUrl HttpTestServer::url(const QString& pathAndQuery, const QString& host) const
{
    const QString scheme = m_tls ? QStringLiteral("https") : QStringLiteral("http");
    return QUrl(QStringLiteral("%1://%2:%3%4").arg(scheme, host).arg(serverPort()).arg(pathAndQuery));
}

QList<HttpRequest> HttpTestServer::requestsFor(const QString& path) const
{
    QList<HttpRequest> found;
    for (const HttpRequest& request : m_requests) {
        if (request.path == path)
            found << request;
    }
    return found;
}

QByteArray HttpTestServer::headerOf(const QString& path, const QByteArray& name) const
{
    const QList<HttpRequest> found = requestsFor(path);
    return found.size() == 1 ? found.first().header(name) : QByteArray();
}

QByteArray HttpTestServer::htmlResponse(const QByteArray& body)
{
    return closingResponse("200 OK", "Content-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n", body);
}

QByteArray HttpTestServer::basicAuthResponse(const HttpRequest& request)
{
    if (!request.header("Authorization").isEmpty())
        return htmlResponse("<html><body>welcome</body></html>");
    return closingResponse("401 Unauthorized", "WWW-Authenticate: Basic realm=\"tests\"\r\nContent-Type: text/html\r\n",
                           "<html><body>who are you?</body></html>");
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
    socket->startServerEncryption();
}

void HttpTestServer::serve(QTcpSocket* socket)
{
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
        if (!m_buffers.contains(socket))
            return; // a request on it is held unanswered
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        HttpRequest request;
        while (m_buffers.contains(socket) && takeRequest(m_buffers[socket], &request))
            answer(socket, request);
    });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        m_buffers.remove(socket);
        socket->deleteLater();
    });
    m_buffers.insert(socket, QByteArray());
}

bool HttpTestServer::takeRequest(QByteArray& buffer, HttpRequest* request)
{
    const int headerEnd = buffer.indexOf(kHeaderEnd);
    if (headerEnd < 0)
        return false;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    *request = HttpRequest();
    request->method = requestLine.value(0);
    request->target = requestLine.value(1);
    for (const QByteArray& line : lines.mid(1)) {
        const int colon = line.indexOf(':');
        if (colon > 0)
            request->headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    const int bodyLength = request->header("Content-Length").toInt();
    if (buffer.size() < headerEnd + kHeaderEnd.size() + bodyLength)
        return false;
    buffer.remove(0, headerEnd + kHeaderEnd.size() + bodyLength);

    const QUrl target = QUrl::fromEncoded(request->target);
    request->path = target.path();
    request->host = target.host().isEmpty() ? hostOfHeader(request->header("Host")) : target.host();
    return true;
}

void HttpTestServer::answer(QTcpSocket* socket, const HttpRequest& received)
{
    HttpRequest request = received;
    if (auto* tls = qobject_cast<QSslSocket*>(socket))
        request.clientCertificateName = tls->peerCertificate().subjectInfo(QSslCertificate::CommonName).value(0);
    m_requests << request;
    const QByteArray response = responseFor(request);
    if (response.isNull()) {
        m_buffers.remove(socket);
    } else {
        socket->write(response);
        if (closesConnection(response)) {
            m_buffers.remove(socket);
            socket->disconnectFromHost();
        }
    }
    emit requestReceived();
}

QByteArray HttpTestServer::responseFor(const HttpRequest& request) const
{
    const auto canned = m_responses.constFind(request.path);
    if (canned != m_responses.constEnd())
        return keptOpenResponse(canned->extraHeaders, canned->body);
    if (m_responder)
        return m_responder(request);
    return keptOpenResponse(QByteArray(), "<html><body>ok</body></html>");
}
