/*
 * Repeats write() from where the last call stopped until the buffer is used up; the string
 * overload runs the same loop. Size 0 succeeds without a call.
 */
#include "fileio/writeall.h"

#include <cerrno>
#include <unistd.h>

namespace yvk {

bool writeAll(int fd, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    size_t written = 0;
    while (written < size) {
        const ssize_t n = write(fd, bytes + written, size - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write() that returns 0 reports no error of its own, so errno is given a value for
            // the caller.
            if (n == 0)
                errno = EIO;
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
}

bool writeAll(int fd, const std::string& text)
{
    return writeAll(fd, text.data(), text.size());
}

} // namespace yvk
