// The page of an ordinary application window.
#ifndef YVK_WEBPAGE_H
#define YVK_WEBPAGE_H

#include "page/launcherpage.h"

#include <QList>
#include <QSslError>
#include <QUrl>
#include <QWebPage>

class WebPage : public LauncherPage<QWebPage> {
    Q_OBJECT

public:
    explicit WebPage(QObject* parent = nullptr);

    void setErrorPageEnable(bool enable);
    bool getErrorPageEnable() const;
    // Saved by the window while the error page replaces the application's own page.
    void setSpatialNavigationOfErrorPage(bool enabled);
    bool getSpatialNavigationOfErrorPage() const;
    // Code of the first SSL error of the last reply that reported any; 0 when none did.
    int sslErrorCode() const;

    // Fills the error page for a failed URL: the installed page of the set's language, else the
    // built-in template with errorText at its foot.
    void handleErrorPageLang(ErrorPageExtensionReturn* output, QUrl& url, QString& errorText);
    // The failed URL the built error page stands for: the engine reports it as the frame's new URL
    // once the page shows, which is not a move to another page.
    QUrl errorPageUrl() const { return m_errorPageUrl; }

    QString userAgentForUrl(const QUrl& url) const override;
    void connectNetworkAccessManager(QNetworkAccessManager* manager) override;

signals:
    // A media element of the page changed state (the platform engine's page signal).
    void mediaPlayerStateChanged();

public slots:
    // An action's data names the URL to open, when an action asked.
    void openUrlInDefaultBrowser(const QUrl& url = QUrl());
    // Reached by name as well, so a slot of this class; the rule is the shared one.
    bool shouldInterruptJavaScript() override { return LauncherPage::shouldInterruptJavaScript(); }
    void handleSslErrors(QNetworkReply* reply, const QList<QSslError>& errors);

protected:
    bool extension(Extension extension, const ExtensionOption* option = nullptr,
                   ExtensionReturn* output = nullptr) override;
    bool supportsExtension(Extension extension) const override;

private:
    bool m_errorPageEnabled;
    int m_sslErrorCode;
    QUrl m_errorPageUrl;
    bool m_spatialNavigationOfErrorPage;
};

#endif
