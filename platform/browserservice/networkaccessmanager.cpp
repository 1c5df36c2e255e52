#include "browserservice/networkaccessmanager.h"

#include "hbbtv/qwebapplication.h"
#include "toolkit/urlredirecttable.h"

NetworkAccessManager::NetworkAccessManager(QObject* parent)
    : QNetworkAccessManager(parent)
{
}

QNetworkReply* NetworkAccessManager::createRequest(Operation operation,
                                                   const QNetworkRequest& request,
                                                   QIODevice* outgoingData)
{
    QNetworkRequest redirected(request);
    redirected.setUrl(redirectedUrl(request.url()));
    // The documents of HbbTV pages come with the HbbTV types, which their page renders.
    return QWebApplication::adaptReply(redirected, QNetworkAccessManager::createRequest(operation, redirected, outgoingData));
}
