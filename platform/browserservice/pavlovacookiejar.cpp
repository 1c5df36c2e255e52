/*
 * Keeps cookies in memory and mirrors the persistent ones to a text file, one raw cookie a line
 * under a header line. Insertions, updates and deletions pass through noteChanged(), which raises
 * a changed flag; saveSoon() looks at that flag on a later turn of the event loop and calls
 * saveToDisk(). Loading replaces the whole jar and lowers the flag, as a successful save does.
 * Reading and writing share one filter, so a session or expired cookie neither enters the file nor
 * comes back from it.
 */
#include "browserservice/pavlovacookiejar.h"

#include "devicepaths/devicepaths.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkCookie>
#include <QSaveFile>
#include <QTimer>

namespace {

const char kDefaultDirectory[] = "/Customer/YVK/cookie/";
const char kFileName[] = "cookies";
// First line of the file; a file without it is not ours and is ignored whole.
const QByteArray kHeader = QByteArrayLiteral("# YVK cookies 1");

QString defaultDirectory()
{
    return QString::fromStdString(yvk::devicePath(kDefaultDirectory));
}

// One cookie per line: a line break inside a cookie would split it into two on reading.
bool fitsOnOneLine(const QByteArray& rawCookie)
{
    return !rawCookie.contains('\n') && !rawCookie.contains('\r');
}

// The comparison is strict: a cookie that expires exactly at now is dropped.
bool isWorthKeeping(const QNetworkCookie& cookie, const QDateTime& now)
{
    return !cookie.isSessionCookie() && cookie.expirationDate() > now
        && !cookie.name().isEmpty() && !cookie.domain().isEmpty();
}

QList<QNetworkCookie> readStoredCookies(const QString& path)
{
    QFile file(path);
    // A missing, unreadable or foreign file gives an empty list, so the jar then starts empty
    // instead of reporting an error.
    if (!file.open(QIODevice::ReadOnly) || file.readLine().trimmed() != kHeader)
        return {};
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<QNetworkCookie> cookies;
    while (!file.atEnd()) {
        for (const QNetworkCookie& cookie : QNetworkCookie::parseCookies(file.readLine().trimmed())) {
            if (isWorthKeeping(cookie, now))
                cookies.append(cookie);
        }
    }
    return cookies;
}

QByteArray storedForm(const QList<QNetworkCookie>& cookies)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The header is written even when no cookie qualifies, so saving an empty jar replaces the old
    // cookies with a file that still reads as ours.
    QByteArray content = kHeader + '\n';
    for (const QNetworkCookie& cookie : cookies) {
        const QByteArray raw = cookie.toRawForm(QNetworkCookie::Full);
        if (isWorthKeeping(cookie, now) && fitsOnOneLine(raw))
            content += raw + '\n';
    }
    return content;
}

bool writeOwnerOnly(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file that commit() renames over the target. The permissions
    // are narrowed before the content goes in, and a failure anywhere in the chain skips commit(),
    // which leaves the earlier file as it was.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly)
        && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        && file.write(content) == content.size()
        && file.commit();
}

} // namespace

PavlovaCookieJar::PavlovaCookieJar(const QString& directory, QObject* parent)
    : QNetworkCookieJar(parent)
{
    setCookieDirectory(directory);
}

void PavlovaCookieJar::setCookieDirectory(const QString& directory)
{
    m_directory = directory.isEmpty() ? defaultDirectory() : directory;
    load();
}

QString PavlovaCookieJar::cookieFilePath() const
{
    return QDir(m_directory).filePath(QString::fromLatin1(kFileName));
}

void PavlovaCookieJar::setDiskStorageEnabled(bool enable)
{
    m_diskStorageEnabled = enable;
}

bool PavlovaCookieJar::isDiskStorageEnabled() const
{
    return m_diskStorageEnabled;
}

void PavlovaCookieJar::reset()
{
    setAllCookies({});
    // setAllCookies() does not pass through noteChanged(), so the flag is raised by hand;
    // otherwise saveSoon() would see no change and leave the forgotten cookies in the file.
    m_changedSinceSave = true;
}

void PavlovaCookieJar::remove()
{
    setAllCookies({});
    QFile::remove(cookieFilePath());
    // With the flag down, a save that is already scheduled finds nothing to do and does not create
    // the file again.
    m_changedSinceSave = false;
}

bool PavlovaCookieJar::insertCookie(const QNetworkCookie& cookie)
{
    return noteChanged(QNetworkCookieJar::insertCookie(cookie));
}

bool PavlovaCookieJar::updateCookie(const QNetworkCookie& cookie)
{
    return noteChanged(QNetworkCookieJar::updateCookie(cookie));
}

bool PavlovaCookieJar::deleteCookie(const QNetworkCookie& cookie)
{
    return noteChanged(QNetworkCookieJar::deleteCookie(cookie));
}

bool PavlovaCookieJar::noteChanged(bool changed)
{
    // The flag only rises here: a refused cookie after an accepted one must not hide the earlier
    // change.
    m_changedSinceSave = m_changedSinceSave || changed;
    return changed;
}

void PavlovaCookieJar::saveSoon()
{
    if (m_saveScheduled)
        return;
    m_saveScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_saveScheduled = false;
        // Tested when the timer fires, not when the save was asked for, so changes made in between
        // are saved too.
        if (m_changedSinceSave)
            saveToDisk();
    });
}

bool PavlovaCookieJar::saveToDisk()
{
    // The changed flag stays up here and after a failed write, so a later saveSoon() tries again.
    if (!m_diskStorageEnabled)
        return false;
    if (writeOwnerOnly(cookieFilePath(), storedForm(allCookies()))) {
        m_changedSinceSave = false;
        return true;
    }
    qWarning() << "PavlovaCookieJar: cannot save the cookies to" << cookieFilePath();
    return false;
}

void PavlovaCookieJar::load()
{
    setAllCookies(readStoredCookies(cookieFilePath()));
    m_changedSinceSave = false;
}

PavlovaCookieJar* getBrowserCookieJarInstance()
{
    // Never deleted: the jar must outlive every page and manager of the process.
    static QObject* const keeper = new QObject;
    static PavlovaCookieJar* const jar = new PavlovaCookieJar(QString(), keeper);
    return jar;
}
