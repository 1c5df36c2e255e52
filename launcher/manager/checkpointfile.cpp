#include "manager/checkpointfile.h"

#include "devicepaths/devicepaths.h"
#include "fileio/privatefile.h"
#include "fileio/writeall.h"

#include <QByteArray>
#include <QFile>
#include <QtDebug>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kCheckpointPath[] = "/dev/shm/YVKLauncher.checkpoint";
const char kCheckpointName[] = "/YVKLauncher.checkpoint";

// The same failure on every URL change is said once, until something else happens.
void warnOnce(const QString& message)
{
    static QString lastWarning;
    if (message == lastWarning)
        return;
    lastWarning = message;
    if (!message.isEmpty())
        qWarning("%s", qPrintable(message));
}

QString errnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Written beside the checkpoint and renamed over it: a launcher killed halfway leaves the
// previous checkpoint whole, never an empty or cut one. Empty on success, else the reason.
QString writeAt(const QString& path, const QByteArray& text)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat existing;
    if (::lstat(name.constData(), &existing) == 0 && existing.st_uid != geteuid())
        return QStringLiteral("the file there belongs to user %1").arg(existing.st_uid);
    QByteArray temporary = name + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC); // owner-only, never an existing name
    if (fd < 0)
        return errnoText();
    QString failure;
    if (!yvk::writeAll(fd, text.constData(), size_t(text.size())))
        failure = errnoText();
    if (close(fd) != 0 && failure.isEmpty())
        failure = errnoText();
    if (failure.isEmpty() && ::rename(temporary.constData(), name.constData()) != 0)
        failure = errnoText();
    if (!failure.isEmpty())
        ::unlink(temporary.constData());
    return failure;
}

// The fields of the file at path and when it was written; false when absent or not ours.
bool readAt(const QString& path, QStringList* fields, timespec* written)
{
    if (path.isEmpty())
        return false;
    const int fd = yvk::openPrivateFile(QFile::encodeName(path).toStdString(), O_RDONLY);
    if (fd < 0)
        return false;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        close(fd);
        return false;
    }
    *written = st.st_mtim;
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        close(fd);
        return false;
    }
    *fields = CheckpointFile::parse(file.readAll());
    return true;
}

bool newer(const timespec& a, const timespec& b)
{
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// Another user's file is left alone, even where this user could remove it.
bool removeOwn(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QByteArray name = QFile::encodeName(path);
    struct stat existing;
    if (::lstat(name.constData(), &existing) != 0)
        return false;
    if (existing.st_uid != geteuid()) {
        errno = EPERM;
        return false;
    }
    return ::unlink(name.constData()) == 0;
}

} // namespace

CheckpointFile::CheckpointFile()
    : m_path(QString::fromStdString(yvk::devicePath(kCheckpointPath)))
{
    const std::string runtime = yvk::runtimeDir();
    if (!runtime.empty())
        m_fallbackPath = QString::fromStdString(runtime) + kCheckpointName;
}

QString CheckpointFile::encodeUrl(const QString& url)
{
    QString encoded = url;
    return encoded.replace('^', "%5E");
}

bool CheckpointFile::write(const QString& appName, const QString& url) const
{
    const QByteArray text = content(appName, url);
    const QString failure = writeAt(m_path, text);
    if (failure.isEmpty()) {
        removeOwn(m_fallbackPath); // older than this one: never to be read again
        warnOnce(QString());
        return true;
    }
    const QString fallbackFailure = m_fallbackPath.isEmpty() ? QStringLiteral("no private runtime directory")
                                                             : writeAt(m_fallbackPath, text);
    if (fallbackFailure.isEmpty()) {
        warnOnce(QStringLiteral("Checkpoint %1 cannot be written (%2): crash recovery uses %3 instead")
                     .arg(m_path, failure, m_fallbackPath));
        discardStale(m_path);
        return true;
    }
    warnOnce(QStringLiteral("Checkpoint %1 cannot be written (%2), nor %3 (%4): the old checkpoint is removed, "
                            "a crash now restores nothing")
                 .arg(m_path, failure, m_fallbackPath, fallbackFailure));
    discardStale(m_path);
    discardStale(m_fallbackPath);
    return false;
}

// An old checkpoint of ours that could not be replaced: removed, or where its folder forbids
// that, emptied (an empty checkpoint restores nothing).
void CheckpointFile::discardStale(const QString& path) const
{
    if (path.isEmpty() || removeOwn(path) || errno == ENOENT)
        return;
    const int fd = yvk::openPrivateFile(QFile::encodeName(path).toStdString(), O_WRONLY | O_TRUNC);
    if (fd >= 0) {
        close(fd);
        return;
    }
    if (errno != EPERM) // another user's file is never ours to judge, nor ever read
        qWarning("Checkpoint %s can neither be replaced nor removed (%s): a crash may restore an old application",
                 qPrintable(path), qPrintable(errnoText()));
}

bool CheckpointFile::remove() const
{
    const bool fallbackRemoved = removeOwn(m_fallbackPath);
    return removeOwn(m_path) || fallbackRemoved;
}

bool CheckpointFile::read(QStringList* fields) const
{
    QStringList atPath;
    QStringList atFallback;
    timespec pathWritten{};
    timespec fallbackWritten{};
    const bool hasPath = readAt(m_path, &atPath, &pathWritten);
    const bool hasFallback = readAt(m_fallbackPath, &atFallback, &fallbackWritten);
    if (hasFallback && (!hasPath || newer(fallbackWritten, pathWritten)))
        *fields = atFallback;
    else if (hasPath)
        *fields = atPath;
    return hasPath || hasFallback;
}

QByteArray CheckpointFile::content(const QString& appName, const QString& url)
{
    return (appName + "^" + encodeUrl(url)).toUtf8();
}

QStringList CheckpointFile::parse(const QByteArray& content)
{
    // The file is read as text: carriage returns are dropped, and a final line feed ends the
    // last line rather than starting an empty one.
    QByteArray text = content;
    text.replace('\r', QByteArray());
    if (text.endsWith('\n'))
        text.chop(1);
    QByteArray lastLine = text.mid(text.lastIndexOf('\n') + 1);
    const int zero = lastLine.indexOf('\0');
    if (zero >= 0)
        lastLine.truncate(zero);
    return QString::fromUtf8(lastLine).split('^', Qt::SkipEmptyParts);
}
