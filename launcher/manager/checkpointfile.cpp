#include "manager/checkpointfile.h"

#include "devicepaths/devicepaths.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kCheckpointPath[] = "/dev/shm/YVKLauncher.checkpoint";

// A descriptor of a regular file of ours, or -1.
int openOwnRegularFile(const QByteArray& path, int flags, mode_t mode = 0)
{
    const int fd = open(path.constData(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0)
        return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
        close(fd);
        return -1;
    }
    return fd;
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
    // Opened without truncation first: a file of someone else's is never cut short.
    const int fd = openOwnRegularFile(QFile::encodeName(m_path), O_WRONLY | O_CREAT, 0600);
    if (fd < 0)
        return false;
    const QByteArray content = (appName + "^" + encodeUrl(url)).toLocal8Bit();
    bool ok = fchmod(fd, 0600) == 0 && ftruncate(fd, 0) == 0;
    qint64 written = 0;
    while (ok && written < content.size()) {
        const ssize_t n = ::write(fd, content.constData() + written, size_t(content.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        written += n > 0 ? n : 0;
    }
    close(fd);
    return ok;
}

bool CheckpointFile::remove() const
{
    return ::unlink(QFile::encodeName(m_path).constData()) == 0;
}

bool CheckpointFile::read(QStringList* fields) const
{
    const int fd = openOwnRegularFile(QFile::encodeName(m_path), O_RDONLY);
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
        lastLine = QString::fromLatin1(line);
    }
    *fields = lastLine.split('^', Qt::SkipEmptyParts);
    return true;
}
