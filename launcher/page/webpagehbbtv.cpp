#include "page/webpagehbbtv.h"

WebPageHbbtv::WebPageHbbtv(QObject* parent)
    : QWebApplication(parent)
    , WebPageExtSettings(this, true)
{
    initialisePage();
}

QString WebPageHbbtv::userAgentForUrl(const QUrl& url) const
{
    if (userAgent().isEmpty())
        return QWebApplication::userAgentForUrl(url);
    // Read on every request: the application manager may change the language at any time.
    const QString language = QString::fromLatin1(qgetenv("LC_ALL"));
    return QString(userAgent()).replace(QLatin1String("%LANG"), language);
}

void WebPageHbbtv::openUrlInDefaultBrowser(const QUrl& url)
{
    openInDefaultBrowser(sender(), url);
}

void WebPageHbbtv::setUserAgent(const QString& ua)
{
    WebPageExtSettings::setUserAgent(ua);
}

bool WebPageHbbtv::shouldInterruptJavaScript()
{
    return interruptingJavaScriptEnabled && QWebApplication::shouldInterruptJavaScript();
}

void WebPageHbbtv::authenticationRequired(QNetworkReply* reply, QAuthenticator* authenticator)
{
    askForCredentials(reply, authenticator);
}

void WebPageHbbtv::requestPermission(QWebFrame* frame, QWebPage::Feature feature)
{
    setFeaturePermission(frame, feature, PermissionGrantedByUser);
}

void WebPageHbbtv::featurePermissionRequestCanceled(QWebFrame*, QWebPage::Feature)
{
}

bool WebPageHbbtv::event(QEvent* event)
{
    return swallowsFocusOut(event) || QWebApplication::event(event);
}

QObject* WebPageHbbtv::createPlugin(const QString& classId, const QUrl&, const QStringList&, const QStringList&)
{
    return createPluginObject(classId);
}

bool WebPageHbbtv::acceptNavigationRequest(QWebFrame* frame, const QNetworkRequest& request, NavigationType type)
{
    if (divertModifiedNavigation(request, [this] { return createWindow(WebBrowserWindow); }))
        return false;
    return QWebApplication::acceptNavigationRequest(frame, request, type);
}

QString WebPageHbbtv::chooseFile(QWebFrame*, const QString&)
{
    return QString();
}

void WebPageHbbtv::javaScriptAlert(QWebFrame* frame, const QString& message)
{
    logAlert(frame, message);
}

void WebPageHbbtv::javaScriptConsoleMessage(const QString& message, int lineNumber, const QString& sourceID)
{
    logConsoleMessage(message, lineNumber, sourceID);
}
