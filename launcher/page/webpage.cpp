#include "webpage.h"

#include <QEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>

WebPage::WebPage(QObject* parent)
    : QWebPage(parent)
    , WebPageExtSettings(this, false)
    , m_errorPageEnabled(false)
    , m_sslErrorCode(0)
    , m_spatialNavigationOfErrorPage(false)
{
    initialisePage();
}

void WebPage::setErrorPageEnable(bool enable)
{
    m_errorPageEnabled = enable;
}

bool WebPage::getErrorPageEnable() const
{
    return m_errorPageEnabled;
}

void WebPage::setSpatialNavigationOfErrorPage(bool enabled)
{
    m_spatialNavigationOfErrorPage = enabled;
}

bool WebPage::getSpatialNavigationOfErrorPage() const
{
    return m_spatialNavigationOfErrorPage;
}

int WebPage::sslErrorCode() const
{
    return m_sslErrorCode;
}

QString WebPage::userAgentForUrl(const QUrl& url) const
{
    // Sent as configured: placeholders stay in.
    return userAgent().isEmpty() ? QWebPage::userAgentForUrl(url) : userAgent();
}

void WebPage::connectNetworkAccessManager(QNetworkAccessManager* manager)
{
    WebPageExtSettings::connectNetworkAccessManager(manager);
    connect(manager, &QNetworkAccessManager::sslErrors, this, &WebPage::handleSslErrors, Qt::UniqueConnection);
}

void WebPage::openUrlInDefaultBrowser(const QUrl& url)
{
    openInDefaultBrowser(sender(), url);
}

void WebPage::setUserAgent(const QString& ua)
{
    WebPageExtSettings::setUserAgent(ua);
}

bool WebPage::shouldInterruptJavaScript()
{
    return interruptingJavaScriptEnabled && QWebPage::shouldInterruptJavaScript();
}

void WebPage::authenticationRequired(QNetworkReply* reply, QAuthenticator* authenticator)
{
    askForCredentials(reply, authenticator);
}

void WebPage::requestPermission(QWebFrame* frame, QWebPage::Feature feature)
{
    setFeaturePermission(frame, feature, PermissionGrantedByUser);
}

void WebPage::featurePermissionRequestCanceled(QWebFrame*, QWebPage::Feature)
{
}

void WebPage::handleSslErrors(QNetworkReply*, const QList<QSslError>& errors)
{
    // Whether the request goes on is the network access manager's decision.
    if (!errors.isEmpty())
        m_sslErrorCode = errors.first().error();
}

bool WebPage::event(QEvent* event)
{
    return swallowsFocusOut(event) || QWebPage::event(event);
}

// The launcher's error page for failed loads hooks in here.
bool WebPage::extension(Extension extension, const ExtensionOption* option, ExtensionReturn* output)
{
    return QWebPage::extension(extension, option, output);
}

bool WebPage::supportsExtension(Extension extension) const
{
    return QWebPage::supportsExtension(extension);
}

QObject* WebPage::createPlugin(const QString& classId, const QUrl&, const QStringList&, const QStringList&)
{
    return createPluginObject(classId);
}

bool WebPage::acceptNavigationRequest(QWebFrame* frame, const QNetworkRequest& request, NavigationType type)
{
    if (divertModifiedNavigation(request, [this] { return createWindow(WebBrowserWindow); }))
        return false;
    return QWebPage::acceptNavigationRequest(frame, request, type);
}

QString WebPage::chooseFile(QWebFrame*, const QString&)
{
    return QString();
}

void WebPage::javaScriptAlert(QWebFrame* frame, const QString& message)
{
    logAlert(frame, message);
}

void WebPage::javaScriptConsoleMessage(const QString& message, int lineNumber, const QString& sourceID)
{
    logConsoleMessage(message, lineNumber, sourceID);
}
