// The secret the secure storage keeps for an application. It is handed only to a page of that
// application: the main frame must show the origin of the URL the application's own settings
// section configures, so a page reached by navigation inside its window gets nothing.
#ifndef YVK_APPLICATIONCREDENTIAL_H
#define YVK_APPLICATIONCREDENTIAL_H

#include <QString>

class QUrl;
class QWebFrame;

class ApplicationCredential {
public:
    explicit ApplicationCredential(const QString& appName);

    // The stored credential when frame shows a page of the application's own origin; an empty
    // text otherwise, and when nothing is stored.
    QString readFor(const QWebFrame* frame) const;

    // Where the secure storage keeps an application's credential; empty when it has none.
    static QString storePath(const QString& appName);
    // The origin of the first URL of the application's settings section; empty without one.
    static QString configuredOrigin(const QString& appName);
    // "scheme://host:port" for http, https and file URLs; empty for every other kind, whose
    // pages have no origin a credential could be bound to.
    static QString originOf(const QUrl& url);

private:
    bool isOwnPage(const QWebFrame* frame) const;
    QString readStored(const QString& path) const;

    QString m_appName;
};

#endif
