#include "manager/preloadlist.h"

#include "tracesink.h"

#include <QStringList>

#include <iterator>

// The settings reader returns a value with unquoted commas as a list: a URL may hold commas.
static QString settingText(const QVariant& setting)
{
    if (setting.type() == QVariant::StringList)
        return setting.toStringList().join(',');
    return setting.toString();
}

PreloadList PreloadList::parse(const QVariant& setting)
{
    PreloadList list;
    const QStringList entries = settingText(setting).split('+', Qt::SkipEmptyParts);
    for (const QString& entry : entries) {
        const int caret = entry.indexOf('^');
        if (caret < 0)
            continue;
        list.add(entry.left(caret), entry.mid(caret + 1));
    }
    return list;
}

void PreloadList::add(const QString& appName, const QString& url)
{
    // An empty URL loads nothing, never lays out and would stop every later entry.
    if (url.isEmpty()) {
        fprintf_ptr(stderr, "###  PreloadList::%s[%4d], ignore %s without a URL\n", __FUNCTION__, __LINE__,
                    appName.toLocal8Bit().constData());
        return;
    }
    QVector<QString>& urls = m_preloadApps[appName];
    if (!urls.contains(url))
        urls.append(url);
}

bool PreloadList::takeNext(QString* appName, QString* url)
{
    if (m_preloadAppIndex >= m_preloadApps.size())
        return false;
    const auto app = std::next(m_preloadApps.constBegin(), m_preloadAppIndex);
    *appName = app.key();
    *url = app.value().at(m_preloadUrlIndex);
    if (++m_preloadUrlIndex == app.value().size()) {
        m_preloadUrlIndex = 0;
        ++m_preloadAppIndex;
    }
    return true;
}
