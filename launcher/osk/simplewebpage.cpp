/*
 * Gives a page its network access and user agent and, once a home document is set, holds the main
 * frame to that document's folder. The navigation check leaves subframes alone.
 */
#include "osk/simplewebpage.h"

#include "browserservice/networkaccessmanagerfactory.h"
#include "page/orlixnetwork.h"
#include "tracesink.h"

#include <QNetworkRequest>
#include <QRegularExpression>
#include <QWebFrame>
#include <QtDebug>

SimpleWebPage::SimpleWebPage(QObject* parent)
    : QWebPage(parent)
{
    fprintf_ptr(stderr, ">SimpleWebPage::%s[%4d], parent=%p\n", __FUNCTION__, __LINE__, static_cast<void*>(parent));
    QNetworkAccessManager* manager = createNetworkAccessManager(this);
    // Only an orlixNetwork has this switch; a manager of another type is installed as it is.
    if (orlixNetwork* network = qobject_cast<orlixNetwork*>(manager))
        network->toggleForceReferer(true);
    setNetworkAccessManager(manager);
}

QString SimpleWebPage::userAgentForUrl(const QUrl& url) const
{
    Q_UNUSED(url)
    static const QRegularExpression hbbtvToken("[Hh][Bb][Bb][Tt][Vv]/\\d\\.\\d\\.\\d");
    // The base is asked with an empty address, so the agent is the same for every site. The
    // pattern wants three single digits: "HbbTV/1.2.1" is removed, "HbbTV/1.10.1" stays.
    return QWebPage::userAgentForUrl(QUrl()).remove(hbbtvToken);
}

void SimpleWebPage::javaScriptConsoleMessage(const QString& message, int lineNumber, const QString& sourceID)
{
    qDebug("%s [%d] %s", sourceID.toLocal8Bit().constData(), lineNumber, message.toLocal8Bit().constData());
}

void SimpleWebPage::setHomeUrl(const QUrl& url)
{
    m_homeUrl = url;
}

bool SimpleWebPage::acceptNavigationRequest(QWebFrame* frame, const QNetworkRequest& request, NavigationType type)
{
    // Until setHomeUrl is called the home address is empty and every navigation goes to the base
    // class.
    if (frame == mainFrame() && !m_homeUrl.isEmpty() && !isBesideHome(request.url())) {
        fprintf_ptr(stderr, ">SimpleWebPage::%s[%4d], the keyboard page stays; refused: %s\n", __FUNCTION__,
                    __LINE__, request.url().toString().toLocal8Bit().constData());
        return false;
    }
    return QWebPage::acceptNavigationRequest(frame, request, type);
}

bool SimpleWebPage::isBesideHome(const QUrl& url) const
{
    // For a home path of /osk/index.html the folder is /osk/. Then /osk/b.html passes, while
    // /osk/sub/b.html fails because another slash follows the folder. Query and fragment are not
    // compared.
    const QString homeFolder = m_homeUrl.path().left(m_homeUrl.path().lastIndexOf('/') + 1);
    return url.scheme() == m_homeUrl.scheme() && url.host() == m_homeUrl.host() && url.port() == m_homeUrl.port()
        && url.path().startsWith(homeFolder) && url.path().indexOf('/', homeFolder.size()) < 0;
}
