// The applications and URLs of "SILENT_PRELOAD", in the order they are preloaded.
#ifndef YVK_PRELOADLIST_H
#define YVK_PRELOADLIST_H

#include <QMap>
#include <QString>
#include <QVariant>
#include <QVector>

// Applications in ascending order of name, each with its URLs in the order given and without
// repeats, and a cursor that hands them out one by one.
class PreloadList {
public:
    // The setting's value: entries separated by "+", each an application name and a URL joined
    // by the first "^". Empty entries, entries without a caret and entries without a URL are
    // ignored.
    static PreloadList parse(const QVariant& setting);

    bool isEmpty() const { return m_preloadApps.isEmpty(); }
    // The next application and URL, advancing the cursor; false once all were handed out.
    bool takeNext(QString* appName, QString* url);

private:
    void add(const QString& appName, const QString& url);

    QMap<QString, QVector<QString>> m_preloadApps;
    int m_preloadAppIndex = 0;
    int m_preloadUrlIndex = 0;
};

#endif
