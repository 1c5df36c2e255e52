#include "page/networkthreadahead.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

void startNetworkThreadAhead(QNetworkAccessManager* network)
{
    // No such resource: the reply only fails to open, on the manager's thread.
    QNetworkRequest request(QUrl(QStringLiteral("qrc:/network-thread-ahead")));
    request.setAttribute(QNetworkRequest::BackgroundRequestAttribute, true);
    QNetworkReply* reply = network->get(request);
    QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}
