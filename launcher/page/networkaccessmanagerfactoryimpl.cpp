/*
 * Makes each manager an orlixNetwork and hands out one shared factory, built on first use; callers
 * must not delete it.
 */
#include "page/networkaccessmanagerfactoryimpl.h"

#include "page/orlixnetwork.h"

QNetworkAccessManager* NetworkAccessManagerFactoryImpl::createNetworkAccessManager(QObject* parent) const
{
    return new orlixNetwork(parent);
}

NetworkAccessManagerFactoryImpl* getNetworkAccessManagerFactory()
{
    static NetworkAccessManagerFactoryImpl factory;
    return &factory;
}
