// A small HTTP/1.1 server on 127.0.0.1 for tests: it records every request it gets and answers
// with what the test's responder returns. One request per connection.
#ifndef YVK_LOCALHTTPSERVER_H
#define YVK_LOCALHTTPSERVER_H

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

#include <functional>

struct HttpRequest {
    QByteArray method;
    QByteArray target;
    QMap<QByteArray, QByteArray> headers; // names in lower case

    QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
};

class LocalHttpServer : public QObject {
    Q_OBJECT

public:
    // A null answer leaves the request unanswered and the connection open (a server that hangs).
    using Responder = std::function<QByteArray(const HttpRequest&)>;

    // Answers every request with a small HTML page until told otherwise.
    LocalHttpServer();

    QUrl url(const QString& path = QStringLiteral("/")) const;
    quint16 port() const { return m_server.serverPort(); }
    void setResponder(Responder responder) { m_responder = std::move(responder); }
    const QList<HttpRequest>& requests() const { return m_requests; }

    static QByteArray htmlResponse(const QByteArray& body);
    // A 401 asking for Basic credentials, until a request carries an Authorization header.
    static QByteArray basicAuthResponse(const HttpRequest& request);

signals:
    void requestReceived();

private:
    void acceptConnection();
    void readRequest(QTcpSocket* socket);

    QTcpServer m_server;
    Responder m_responder;
    QList<HttpRequest> m_requests;
};

#endif
