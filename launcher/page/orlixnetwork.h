// The launcher's network access manager: every page loads through one. It adds the set's
// request headers (language, and for the local host the page that asked), the application's
// client certificate and its disk cache.
#ifndef YVK_ORLIXNETWORK_H
#define YVK_ORLIXNETWORK_H

#include "browserservice/networkaccessmanager.h"

#include <QList>
#include <QSslError>
#include <QString>

#include <memory>

class QSslConfiguration;

class orlixNetwork : public NetworkAccessManager {
    Q_OBJECT

public:
    explicit orlixNetwork(QObject* parent = nullptr);
    ~orlixNetwork() override;

    // The client certificate and private key (PEM files) offered to TLS servers, on top of the
    // process-wide default configuration. passPhrase unlocks the key; when it names an existing
    // file, the pass phrase is that file's content in secure storage. Unreadable files are
    // skipped; the configuration replaces any earlier one all the same.
    virtual void setSslConfiguration(QString cert, QString key, QString passPhrase);
    virtual void setSslConfiguration(QString cert, QString key);
    // With enable, requests prefer the disk cache and are saved to it; without, no cache at all.
    virtual void setEnableDiskCache(bool enable);

public slots:
    // Logs each error and ignores none, so the reply fails.
    void handleSslErrors(QNetworkReply* reply, const QList<QSslError>& errors);
    // The toggles act from the next request on.
    void toggleForceReferer(bool enable);
    void toggleInfiniteSession(bool enable);

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request,
                                 QIODevice* outgoingData) override;

private:
    // A request that brought its own Referer keeps it untouched unless this manager has its
    // own reasons (a session or a client certificate) to prepare local-host requests itself.
    bool keepsRequestAsGiven(const QNetworkRequest& request) const;
    void prepareLocalHostRequest(QNetworkRequest& prepared, const QNetworkRequest& request);
    void openNeverClosingSession();

    bool forceReferer = true;
    bool infiniteSession = false;
    bool diskCacheEnabled = false;
    std::unique_ptr<QSslConfiguration> m_pSslConfiguration;
};

#endif
