/*
 * Gathers a file through repeated read() calls, since one call may return fewer bytes than asked
 * for.
 */
#include "fileio/readupto.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace yvk {

bool readFileUpTo(const char* path, char* buffer, size_t capacity, size_t* length)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    size_t got = 0;
    while (got < capacity) {
        const ssize_t n = ::read(fd, buffer + got, capacity - got);
        if (n < 0 && errno == EINTR)
            continue;
        // The end of the file and a failed read both stop here and keep the bytes so far, so true
        // means opened, not complete.
        if (n <= 0)
            break;
        got += size_t(n);
    }
    ::close(fd);
    *length = got;
    return true;
}

} // namespace yvk
