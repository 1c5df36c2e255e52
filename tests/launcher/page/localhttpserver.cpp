/*
 * Accepts connections on the loopback address, collects each request until its head is complete,
 * and passes the parsed head to the responder. The request is recorded before the responder runs,
 * and requestReceived follows after the answer, so a listener finds it in requests(). Progress is
 * kept in properties of the socket, which lets several connections be read side by side.
 */
#include "localhttpserver.h"

#include <QTcpSocket>

namespace {
// Trimming removes the '\r' that splitting at '\n' leaves behind. Only the first colon separates,
// so "Host: a:80" gives "host" and "a:80", and a repeated header keeps its last value.
HttpRequest parseHead(const QByteArray& head)
{
    HttpRequest request;
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    return request;
}
} // namespace

LocalHttpServer::LocalHttpServer()
    : m_responder([](const HttpRequest&) { return htmlResponse("<html><body>ok</body></html>"); })
{
    connect(&m_server, &QTcpServer::newConnection, this, &LocalHttpServer::acceptConnection);
    // No port is given, so the system picks a free one, which url() reads back.
    m_server.listen(QHostAddress::LocalHost);
}

QUrl LocalHttpServer::url(const QString& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

QByteArray LocalHttpServer::htmlResponse(const QByteArray& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
           "Connection: close\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

QByteArray LocalHttpServer::basicAuthResponse(const HttpRequest& request)
{
    // Any non-empty header is accepted; the credentials are not compared.
    if (!request.header("Authorization").isEmpty())
        return htmlResponse("<html><body>welcome</body></html>");
    const QByteArray body = "<html><body>who are you?</body></html>";
    return "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"tests\"\r\n"
           "Content-Type: text/html\r\nConnection: close\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

void LocalHttpServer::acceptConnection()
{
    // One signal can stand for several waiting connections.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void LocalHttpServer::readRequest(QTcpSocket* socket)
{
    if (socket->property("answered").toBool())
        return;
    // A head may arrive in pieces, so earlier bytes are put in front of the new ones.
    QByteArray buffered = socket->property("buffered").toByteArray() + socket->readAll();
    const int end = buffered.indexOf("\r\n\r\n");
    if (end < 0) {
        socket->setProperty("buffered", buffered);
        return;
    }
    const HttpRequest request = parseHead(buffered.left(end));
    m_requests.append(request);
    socket->setProperty("answered", true);
    const QByteArray response = m_responder(request);
    // An empty answer that is not null still closes the connection.
    if (!response.isNull()) {
        socket->write(response);
        socket->disconnectFromHost();
    }
    emit requestReceived();
}
