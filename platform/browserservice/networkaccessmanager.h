// The base of every network access manager the browser-service library hands out. It sends
// each request where the web engine's redirect table says the URL now lives.
#ifndef YVK_NETWORKACCESSMANAGER_H
#define YVK_NETWORKACCESSMANAGER_H

#include <QNetworkAccessManager>

class NetworkAccessManager : public QNetworkAccessManager
{
    Q_OBJECT
public:
    explicit NetworkAccessManager(QObject* parent = nullptr);

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request,
                                 QIODevice* outgoingData) override;
};

#endif
