// The page of the keyboard view: the launcher's network access manager, a user agent without
// the HbbTV token, and every console line in the log.
#ifndef YVK_SIMPLEWEBPAGE_H
#define YVK_SIMPLEWEBPAGE_H

#include <QWebPage>

class SimpleWebPage : public QWebPage {
    Q_OBJECT

public:
    explicit SimpleWebPage(QObject* parent = nullptr);

    // The keyboard's own document. Once set, the main frame shows only documents beside it (same
    // origin and folder): application pages reach this page through skExt.loadPage(), and one
    // of them must not put its own page where every application's typing goes.
    void setHomeUrl(const QUrl& url);

protected:
    bool acceptNavigationRequest(QWebFrame* frame, const QNetworkRequest& request, NavigationType type) override;
    QString userAgentForUrl(const QUrl& url) const override;
    void javaScriptConsoleMessage(const QString& message, int lineNumber, const QString& sourceID) override;

private:
    bool isBesideHome(const QUrl& url) const;

    QUrl m_homeUrl;
};

#endif
