// The page class the platform's web engine gives HbbTV applications: a QWebPage with the same
// virtual interface and signals, that renders the HbbTV document types as XHTML and gives every
// document of its main frame the HbbTV objects (KeyEvent, the keyset, the OIPF application
// manager, configuration, capabilities and broadcast video objects) before its own script runs.
#ifndef YVK_QWEBAPPLICATION_H
#define YVK_QWEBAPPLICATION_H

#include <QWebPage>

class HbbtvApplicationBridge;
class QNetworkReply;
class QNetworkRequest;

class QWebApplication : public QWebPage
{
    Q_OBJECT
public:
    explicit QWebApplication(QObject* parent = nullptr);

    // What the network access manager of a page hands the engine for request: replies of
    // documents an HbbTV page loads read their HbbTV types as XHTML; every other reply is
    // returned as it is.
    static QNetworkReply* adaptReply(const QNetworkRequest& request, QNetworkReply* reply);

signals:
    // The application asked to end (destroyApplication()); queued, after its script returned.
    void applicationDestroyRequested();

private:
    void installHbbtvObjects();

    HbbtvApplicationBridge* m_bridge;
};

#endif
