#include "osk/simplewebpage.h"

#include "browserservice/networkaccessmanagerfactory.h"
#include "page/orlixnetwork.h"
#include "tracesink.h"

#include <QRegularExpression>
#include <QtDebug>

SimpleWebPage::SimpleWebPage(QObject* parent)
    : QWebPage(parent)
{
    fprintf_ptr(stderr, ">SimpleWebPage::%s[%4d], parent=%p\n", __FUNCTION__, __LINE__, static_cast<void*>(parent));
    QNetworkAccessManager* manager = createNetworkAccessManager(this);
    if (orlixNetwork* network = qobject_cast<orlixNetwork*>(manager))
        network->toggleForceReferer(true);
    setNetworkAccessManager(manager);
}

QString SimpleWebPage::userAgentForUrl(const QUrl& url) const
{
    Q_UNUSED(url)
    static const QRegularExpression hbbtvToken("[Hh][Bb][Bb][Tt][Vv]/\\d\\.\\d\\.\\d");
    return QWebPage::userAgentForUrl(QUrl()).remove(hbbtvToken);
}

void SimpleWebPage::javaScriptConsoleMessage(const QString& message, int lineNumber, const QString& sourceID)
{
    qDebug("%s [%d] %s", sourceID.toLocal8Bit().constData(), lineNumber, message.toLocal8Bit().constData());
}
