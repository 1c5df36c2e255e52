// The page of an HbbTV application window.
#ifndef YVK_WEBPAGEHBBTV_H
#define YVK_WEBPAGEHBBTV_H

#include "hbbtv/qwebapplication.h"
#include "page/webpageextsettings.h"

#include <QUrl>

class LauncherWindow;

class WebPageHbbtv : public QWebApplication, public WebPageExtSettings {
    Q_OBJECT

public:
    explicit WebPageHbbtv(QObject* parent = nullptr);

    // "%LANG" in the configured user agent becomes the current value of LC_ALL.
    QString userAgentForUrl(const QUrl& url) const override;

signals:
    void createWindowByJS(LauncherWindow* window);
    // A media element of the page changed state (the platform engine's page signal).
    void mediaPlayerStateChanged();

public slots:
    void openUrlInDefaultBrowser(const QUrl& url = QUrl());
    void setUserAgent(const QString& ua);
    bool shouldInterruptJavaScript() override;
    void authenticationRequired(QNetworkReply* reply, QAuthenticator* authenticator);
    void requestPermission(QWebFrame* frame, QWebPage::Feature feature);
    void featurePermissionRequestCanceled(QWebFrame* frame, QWebPage::Feature feature);

protected:
    bool event(QEvent* event) override;
    QObject* createPlugin(const QString& classId, const QUrl& url, const QStringList& paramNames,
                          const QStringList& paramValues) override;
    bool acceptNavigationRequest(QWebFrame* frame, const QNetworkRequest& request, NavigationType type) override;
    QString chooseFile(QWebFrame* frame, const QString& oldFile) override;
    void javaScriptAlert(QWebFrame* frame, const QString& message) override;
    void javaScriptConsoleMessage(const QString& message, int lineNumber, const QString& sourceID) override;
};

#endif
