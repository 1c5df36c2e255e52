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
    const QByteArray content = (appName + "^" + encodeUrl(url)).toUtf8();
    bool ok = yvk::writeAll(fd, content.constData(), size_t(content.size()));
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
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Text, QFileDevice::AutoCloseHandle)) {
        close(fd);
        return false;
    }
    QString lastLine;
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        const int zero = line.indexOf('\0');
        if (zero >= 0)
            line.truncate(zero);
        if (line.endsWith('\n'))
            line.chop(1);
        lastLine = QString::fromUtf8(line);
    }
    *fields = lastLine.split('^', Qt::SkipEmptyParts);
    return true;
}
