// The C entry points of secure storage.
#include "securestorage/securestorage.h"

#include "securestorage/securestore.h"

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {

int DDI_Get_SecureFileLength(const char* path)
{
    const int fd = SecureStore::openStoredFile(path);
    if (fd < 0)
        return 0;
    struct stat st;
    const bool known = fstat(fd, &st) == 0 && st.st_size <= INT_MAX;
    close(fd);
    return known ? static_cast<int>(st.st_size) : 0;
}

int DDI_Read_SecureFile(const char* path, void* buffer, int length)
{
    if (!buffer || length < 0)
        return -1;
    const int fd = SecureStore::openStoredFile(path);
    if (fd < 0)
        return -1;
    char* out = static_cast<char*>(buffer);
    int total = 0;
    while (total < length) {
        const ssize_t got = read(fd, out + total, static_cast<size_t>(length - total));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            total = -1;
            break;
        }
        if (got == 0)
            break;
        total += static_cast<int>(got);
    }
    close(fd);
    return total;
}

} // extern "C"
