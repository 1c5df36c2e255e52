// The registry through which the browser supplies its own network access managers: whoever
// asks the library for a manager gets one made by the registered factory.
#ifndef YVK_NETWORKACCESSMANAGERFACTORY_H
#define YVK_NETWORKACCESSMANAGERFACTORY_H

class QNetworkAccessManager;
class QObject;

class NetworkAccessManagerFactory
{
public:
    virtual ~NetworkAccessManagerFactory();
    virtual QNetworkAccessManager* createNetworkAccessManager(QObject* parent) const = 0;
};

// Not owned; replaces an earlier registration. Null unregisters.
void registerNetworkAccessManagerFactory(NetworkAccessManagerFactory* factory);

// The registered factory's manager for parent; a plain NetworkAccessManager without one.
QNetworkAccessManager* createNetworkAccessManager(QObject* parent);

#endif
