// The factory through which the browser-service library makes the launcher's network managers.
#ifndef YVK_NETWORKACCESSMANAGERFACTORYIMPL_H
#define YVK_NETWORKACCESSMANAGERFACTORYIMPL_H

#include "browserservice/networkaccessmanagerfactory.h"

class NetworkAccessManagerFactoryImpl : public NetworkAccessManagerFactory {
public:
    // A new orlixNetwork, owned by parent.
    QNetworkAccessManager* createNetworkAccessManager(QObject* parent) const override;
};

// The one process-wide factory, registered with the browser-service library at start-up.
NetworkAccessManagerFactoryImpl* getNetworkAccessManagerFactory();

#endif
