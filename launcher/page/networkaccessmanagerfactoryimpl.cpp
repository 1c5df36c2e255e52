#include "networkaccessmanagerfactoryimpl.h"

#include "networkaccessmanager.h"

QNetworkAccessManager* NetworkAccessManagerFactoryImpl::createNetworkAccessManager(QObject* parent) const
{
    return new NetworkAccessManager(parent);
}

NetworkAccessManagerFactoryImpl* getNetworkAccessManagerFactory()
{
    static NetworkAccessManagerFactoryImpl factory;
    return &factory;
}
