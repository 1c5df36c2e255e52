/*
 * Keeps one process-wide factory pointer and creates managers through it, or a plain one when it
 * is null.
 */
#include "browserservice/networkaccessmanagerfactory.h"

#include "browserservice/networkaccessmanager.h"

#include <atomic>

namespace {
std::atomic<NetworkAccessManagerFactory*> g_factory{nullptr};
}

NetworkAccessManagerFactory::~NetworkAccessManagerFactory() = default;

void registerNetworkAccessManagerFactory(NetworkAccessManagerFactory* factory)
{
    g_factory = factory;
}

QNetworkAccessManager* createNetworkAccessManager(QObject* parent)
{
    // Loaded once, so the null test and the call use the same pointer.
    if (NetworkAccessManagerFactory* factory = g_factory)
        return factory->createNetworkAccessManager(parent);
    return new NetworkAccessManager(parent);
}
