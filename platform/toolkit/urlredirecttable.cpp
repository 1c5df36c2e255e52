/*
 * Keeps redirects in one hash keyed by normalised URL, with key() applied on both storing and
 * lookup so that spellings match. A read-write lock lets lookups run side by side while add()
 * waits for exclusive access.
 */
#include "toolkit/urlredirecttable.h"

UrlRedirectTable& UrlRedirectTable::instance()
{
    static UrlRedirectTable table;
    return table;
}

// Two spellings of one resource share a key: "http://Host" and "http://host/" are one page,
// and the fragment never reaches the network.
QString UrlRedirectTable::key(const QUrl& url)
{
    QUrl normalised = url.adjusted(QUrl::RemoveFragment | QUrl::NormalizePathSegments);
    // URLs without a host keep their empty path.
    if (!normalised.host().isEmpty() && normalised.path().isEmpty())
        normalised.setPath(QStringLiteral("/"));
    return normalised.toString(QUrl::FullyEncoded);
}

void UrlRedirectTable::add(const QString& source, const QString& destination)
{
    const QUrl from(source);
    const QUrl to(destination);
    if (!from.isValid() || from.isRelative() || !to.isValid() || to.isRelative())
        return;
    const QString fromKey = key(from);
    if (fromKey == key(to))
        return;
    QWriteLocker lock(&m_lock);
    m_destinations.insert(fromKey, to);
}

QUrl UrlRedirectTable::redirected(const QUrl& url) const
{
    QReadLocker lock(&m_lock);
    // A single lookup: with A to B and B to C stored, A gives B. An unmapped url comes back
    // untouched, fragment included.
    return m_destinations.value(key(url), url);
}

QUrl redirectedUrl(const QUrl& url)
{
    return UrlRedirectTable::instance().redirected(url);
}

void webSettingsAddURLToRedirect(const QString& source, const QString& destination)
{
    UrlRedirectTable::instance().add(source, destination);
}
