#include "browserservice/networkaccessmanager.h"

#include "toolkit/urlredirecttable.h"

NetworkAccessManager::NetworkAccessManager(QObject* parent)
    : QNetworkAccessManager(parent)
{
}

QNetworkReply* NetworkAccessManager::createRequest(Operation operation,
                                                   const QNetworkRequest& request,
                                                   QIODevice* outgoingData)
{
    const QUrl destination = redirectedUrl(request.url());
    if (destination == request.url())
        return QNetworkAccessManager::createRequest(operation, request, outgoingData);
    QNetworkRequest redirected(request);
    redirected.setUrl(destination);
    return QNetworkAccessManager::createRequest(operation, redirected, outgoingData);
}
