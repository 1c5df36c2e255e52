#include "page/webpagehbbtv.h"

WebPageHbbtv::WebPageHbbtv(QObject* parent)
    : LauncherPage<QWebApplication>(parent, true)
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
