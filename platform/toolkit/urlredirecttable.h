// The web engine's process-wide URL redirects: once a source is mapped, later loads of it go
// to the destination. Network access managers made by the browser-service library consult it
// for every request.
#ifndef YVK_URLREDIRECTTABLE_H
#define YVK_URLREDIRECTTABLE_H

#include <QHash>
#include <QReadWriteLock>
#include <QString>
#include <QUrl>

class UrlRedirectTable
{
public:
    static UrlRedirectTable& instance();

    // Maps source to destination, replacing an earlier mapping of source. Invalid, empty or
    // relative URLs, and a source mapped to itself, are ignored.
    void add(const QString& source, const QString& destination);
    // destination of url, or url itself when it is not mapped. Redirects do not chain.
    QUrl redirected(const QUrl& url) const;

private:
    UrlRedirectTable() = default;
    static QString key(const QUrl& url);

    mutable QReadWriteLock m_lock;
    QHash<QString, QUrl> m_destinations;
};

// The query a network access manager asks before it sends a request.
QUrl redirectedUrl(const QUrl& url);

// Stands for the platform engine's static QWebSettings::addURLToRedirect(const QString&,
// const QString&). Exported under that member's linker name, because the browser finds it at run
// time through the dynamic linker.
void webSettingsAddURLToRedirect(const QString& source, const QString& destination)
    __asm__("_ZN12QWebSettings16addURLToRedirectERK7QStringS2_");

#endif
