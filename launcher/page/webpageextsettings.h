// The part both page kinds share. Windows and the manager reach the per-page settings through it
// without knowing whether they hold a WebPage or a WebPageHbbtv, and both page classes hand the
// behaviour they have in common to it.
#ifndef YVK_WEBPAGEEXTSETTINGS_H
#define YVK_WEBPAGEEXTSETTINGS_H

#include <QPointer>
#include <QString>
#include <QWebPage>

#include <functional>

class QAction;
class QAuthenticator;
class QEvent;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QObject;
class QUrl;
class QWebFrame;
class QWidget;

class WebPageExtSettings {
public:
    WebPageExtSettings(QWebPage* page, bool hbbtvPage);
    virtual ~WebPageExtSettings();

    // Empty means the engine's default user agent.
    void setUserAgent(const QString& ua);
    // What the page sends for url: the page's own userAgentForUrl.
    virtual QString userAgentForUrl(const QUrl& url) const = 0;

    // Set while the on-screen keyboard edits a field of the page, so the page keeps its focus.
    void setFocusOutBypassed(bool bypassed);
    bool focusOutBypassed() const;

    // Console messages the engine emits on its own (line 0) are dropped while this is on.
    void setSuppressWebCoreWarningMessages(bool suppress);

    // Whoever installs a network access manager on the page hands it here, so that the page
    // answers its authentication requests (and a WebPage records its SSL errors).
    virtual void connectNetworkAccessManager(QNetworkAccessManager* manager) = 0;

    // The view of the window that shows the page, where see-through plug-in holes are cut;
    // without one they go on the page's own view.
    void setHostView(QWidget* view);

    QWebPage* page;
    bool interruptingJavaScriptEnabled;
    bool hbbtvPage;

protected:
    // The construction steps both pages share; run from the page's constructor body, once the
    // page's own slots exist.
    void initialisePage();

    const QString& userAgent() const { return m_userAgent; }

    // True when event is a focus-out to swallow (and logs that it was).
    bool swallowsFocusOut(const QEvent* event) const;

    // Shift opens the request in the page createBrowserWindow gives, Alt in the desktop's
    // browser; true when the navigation was taken away from this page.
    bool divertModifiedNavigation(const QNetworkRequest& request,
                                  const std::function<QWebPage*()>& createBrowserWindow) const;

    QObject* createPluginObject(const QString& classId) const;

    void logConsoleMessage(const QString& message, int lineNumber, const QString& sourceID) const;
    static void logAlert(const QWebFrame* frame, const QString& message);
    // A failed load of the main frame is a warning naming its URL and the engine's error; a
    // frame inside the page failing is the page's own business.
    void noteLoadFailure(const QWebPage::ErrorPageExtensionOption* failure) const;

    // sender is the action that asked, when one did: its data names the URL to open.
    static void openInDefaultBrowser(const QObject* sender, const QUrl& url);

    static void askForCredentials(const QNetworkReply* reply, QAuthenticator* authenticator);

private:
    void applyProxy();
    QObject* createTransparentOverlay() const;

    QString m_userAgent;
    QPointer<QWidget> m_hostView;
    bool m_focusOutBypassed;
    bool m_suppressWebCoreWarningMessages;
};

// The shared part of page, or null when page is not one of the launcher's page classes.
WebPageExtSettings* pageExtSettingsOf(QWebPage* page);

#endif
