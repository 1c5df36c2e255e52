#include "manager/checkpointfile.h"

#include "devicepaths/devicepaths.h"
#include "fileio/privatefile.h"
#include "fileio/writeall.h"

#include <QByteArray>
#include <QFile>

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kCheckpointPath[] = "/dev/shm/YVKLauncher.checkpoint";

int openCheckpoint(const QString& path, int flags)
{
    return yvk::openPrivateFile(QFile::encodeName(path).toStdString(), flags);
}

} // namespace

CheckpointFile::CheckpointFile()
    : m_path(QString::fromStdString(yvk::devicePath(kCheckpointPath)))
{
}

QString CheckpointFile::encodeUrl(const QString& url)
{
    QString encoded = url;
    return encoded.replace('^', "%5E");
}

bool CheckpointFile::write(const QString& appName, const QString& url) const
{
    // Written beside the checkpoint and renamed over it: a launcher killed halfway leaves the
    // previous checkpoint whole, never an empty or cut one.
    const QByteArray path = QFile::encodeName(m_path);
    struct stat existing;
    if (::lstat(path.constData(), &existing) == 0 && existing.st_uid != geteuid())
        return false; // another user's file is never replaced
    QByteArray temporary = path + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC); // owner-only, never an existing name
    if (fd < 0)
        return false;
    const QByteArray text = content(appName, url);
    bool ok = yvk::writeAll(fd, text.constData(), size_t(text.size()));
    ok = close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.constData(), path.constData()) == 0;
    if (!ok)
        ::unlink(temporary.constData());
    return ok;
}

bool CheckpointFile::remove() const
{
    return ::unlink(QFile::encodeName(m_path).constData()) == 0;
}

bool CheckpointFile::read(QStringList* fields) const
{
    const int fd = openCheckpoint(m_path, O_RDONLY);
    if (fd < 0)
        return false;
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        close(fd);
        return false;
    }
    *fields = parse(file.readAll());
    return true;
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
