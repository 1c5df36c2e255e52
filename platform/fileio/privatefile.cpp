#include "fileio/privatefile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace yvk {

namespace {
bool isPrivateRegularFile(const struct stat& st)
{
    return S_ISREG(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0
        && st.st_nlink == 1;
}

bool opensForWriting(int flags)
{
    return (flags & O_ACCMODE) != O_RDONLY;
}

int refuse(int fd, int error)
{
    close(fd);
    errno = error;
    return -1;
}
} // namespace

int openPrivateFile(const std::string& path, int flags)
{
    // Non-blocking until the file is known to be a regular file: a FIFO or a device planted at
    // the name must not hold the caller.
    const int openFlags = (flags & ~O_TRUNC) | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    const int fd = open(path.c_str(), openFlags, 0600);
    if (fd < 0)
        return -1;
    struct stat st;
    if (fstat(fd, &st) != 0)
        return refuse(fd, errno);
    if (!isPrivateRegularFile(st))
        return refuse(fd, EPERM);
    if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        return refuse(fd, errno);
    if (opensForWriting(flags)) {
        if ((st.st_mode & 07777) != 0600 && fchmod(fd, 0600) != 0)
            return refuse(fd, errno);
        if ((flags & O_TRUNC) && ftruncate(fd, 0) != 0)
            return refuse(fd, errno);
    }
    return fd;
}

} // namespace yvk
