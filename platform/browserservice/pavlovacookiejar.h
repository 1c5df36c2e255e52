// The cookie jar that every page of the browser shares. Persistent cookies are kept in one
// file ("cookies" in the cookie directory) and written there only when the jar is asked to;
// session cookies live in memory only.
#ifndef YVK_PAVLOVACOOKIEJAR_H
#define YVK_PAVLOVACOOKIEJAR_H

#include <QNetworkCookieJar>
#include <QString>

class PavlovaCookieJar : public QNetworkCookieJar
{
    Q_OBJECT
public:
    // Starts with the cookies stored in directory (the device's cookie directory when empty).
    explicit PavlovaCookieJar(const QString& directory = QString(), QObject* parent = nullptr);

    // Keeps the cookies in directory from now on: the jar forgets what it holds and takes the
    // cookies stored there.
    void setCookieDirectory(const QString& directory);
    QString cookieFilePath() const;

    // Off: cookies live in memory only and saveToDisk() writes nothing. On again: the next save
    // writes what the jar holds. Switching never reads the file.
    void setDiskStorageEnabled(bool enable);
    bool isDiskStorageEnabled() const;

    // Forgets every cookie in memory; the stored file stays until the next save.
    void reset();
    // Forgets every cookie and deletes the stored file, whether disk storage is on or not.
    void remove();

    bool insertCookie(const QNetworkCookie& cookie) override;
    bool updateCookie(const QNetworkCookie& cookie) override;
    bool deleteCookie(const QNetworkCookie& cookie) override;

public slots:
    // Saves once the work at hand is done, when the jar has changed since it was last saved or
    // read: however many windows ask in one go, the file is written once.
    void saveSoon();
    // Replaces the stored file (owner-only, written whole or not at all) with the jar's
    // unexpired persistent cookies. False when disk storage is off or the file cannot be written.
    bool saveToDisk();

private:
    void load();

    bool noteChanged(bool changed);

    QString m_directory;
    bool m_diskStorageEnabled = true;
    bool m_changedSinceSave = false;
    bool m_saveScheduled = false;
};

// The jar shared by all pages of the process. Its parent is a keeper object that lives as long
// as the process. QNetworkAccessManager::setCookieJar makes the manager the jar's parent, so a
// caller that sets it on a manager must hand it straight back, or the jar dies with the manager:
//
//     PavlovaCookieJar* jar = getBrowserCookieJarInstance();
//     QObject* keeper = jar->parent();
//     manager->setCookieJar(jar);
//     jar->setParent(keeper);
PavlovaCookieJar* getBrowserCookieJarInstance();

#endif
