/*
 * Decides what an ordinary page shows when a load fails. The engine calls extension(), which logs
 * the failure and then returns either empty content or a page from handleErrorPageLang(). The SSL
 * code shown there was stored earlier by handleSslErrors(), which is connected to the page's
 * network manager. If the built-in page has to switch on spatial navigation, a flag and the failed
 * URL record it until setSpatialNavigationOfErrorPage(false).
 */
#include "page/webpage.h"

#include "page/errorpage.h"
#include "tracesink.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QWebSettings>
#include <QtDebug>

WebPage::WebPage(QObject* parent)
    : LauncherPage<QWebPage>(parent, false)
    , m_errorPageEnabled(false)
    , m_sslErrorCode(0)
    , m_spatialNavigationOfErrorPage(false)
{
    // Called here and not in a base constructor because it calls the virtual
    // connectNetworkAccessManager(): only from this constructor on does that reach the override
    // below, which also connects sslErrors.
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
    // The URL is meaningful only while the flag is set, so the two are dropped together.
    if (!enabled)
        m_errorPageUrl.clear();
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
    LauncherPage<QWebPage>::connectNetworkAccessManager(manager);
    // UniqueConnection keeps a repeated call with the same manager from delivering each signal
    // twice.
    connect(manager, &QNetworkAccessManager::sslErrors, this, &WebPage::handleSslErrors, Qt::UniqueConnection);
}

void WebPage::openUrlInDefaultBrowser(const QUrl& url)
{
    // sender() is null on a direct call, and then the url argument is used.
    openInDefaultBrowser(sender(), url);
}

void WebPage::handleSslErrors(QNetworkReply*, const QList<QSslError>& errors)
{
    // Whether the request goes on is the network access manager's decision.
    if (!errors.isEmpty())
        m_sslErrorCode = errors.first().error();
}

bool WebPage::extension(Extension extension, const ExtensionOption* option, ExtensionReturn* output)
{
    // The casts below rely on this check: only for ErrorPageExtension do the option and output
    // have those types.
    if (extension != ErrorPageExtension || !option || !output)
        return false;
    const auto* info = static_cast<const ErrorPageExtensionOption*>(option);
    auto* errorPage = static_cast<ErrorPageExtensionReturn*>(output);
    // Logged before the enable check, so a failure leaves a trace even when no error page is
    // shown.
    noteLoadFailure(info);
    if (!m_errorPageEnabled) {
        qDebug("%s[%d ,%d]@%s", info->errorString.toUtf8().constData(), int(info->domain), info->error,
               info->url.toString().toUtf8().constData());
        errorPage->content.clear(); // the engine shows an empty page
        // True tells the engine that the output has been filled in, here on purpose with nothing.
        return true;
    }
    fprintf_ptr(stderr, "###  WebPage::%s[%4d], info->domain=%d, info->error=%d\n", __FUNCTION__, __LINE__,
                int(info->domain), info->error);
    QUrl failedUrl = info->url;
    QString description = ErrorPage::description(int(info->domain), info->error, failedUrl, m_sslErrorCode);
    handleErrorPageLang(errorPage, failedUrl, description);
    return true;
}

bool WebPage::supportsExtension(Extension extension) const
{
    return extension == ErrorPageExtension;
}

void WebPage::handleErrorPageLang(ErrorPageExtensionReturn* output, QUrl& url, QString& errorText)
{
    // The set's language is the three-letter code the application manager hands out as "lang".
    QFile installed(ErrorPage::languageFile(qEnvironmentVariable("lang")));
    // An installed page takes precedence, and spatial navigation then stays as it was.
    if (installed.exists()) {
        if (installed.open(QIODevice::ReadOnly)) {
            output->content = installed.readAll();
            output->baseUrl = ErrorPage::installedPageBaseUrl();
        }
        return;
    }
    const bool spatialNavigation = settings()->testAttribute(QWebSettings::SpatialNavigationEnabled);
    fprintf_ptr(stderr, "###  WebPage::%s[%4d], SpatialNavigationEnabled=%d\n", __FUNCTION__, __LINE__,
                spatialNavigation);
    // The flag means that this page switched navigation on. If it was on already, nothing is
    // recorded and there is nothing to undo.
    if (!spatialNavigation) {
        // The remote's arrow keys must reach the Reload button.
        setSpatialNavigationOfErrorPage(true);
        settings()->setAttribute(QWebSettings::SpatialNavigationEnabled, true);
        m_errorPageUrl = url;
    }
    output->content = ErrorPage::fromTemplate(ErrorPage::failedLoadValues(url, errorText)).toUtf8();
}
