#include "fuzzinput.h"

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace fuzzinput {

const std::string& scratchDirectory()
{
    static const std::string directory = [] {
        char pattern[] = "/tmp/yvk-fuzz-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        if (!made)
            std::abort();
        return std::string(made);
    }();
    return directory;
}

bool writeFile(const std::string& path, const uint8_t* data, size_t size)
{
    ::unlink(path.c_str());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    size_t written = 0;
    while (written < size) {
        const ssize_t n = ::write(fd, data + written, size - written);
        if (n <= 0)
            break;
        written += static_cast<size_t>(n);
    }
    ::close(fd);
    return written == size;
}

void splitAt(const std::string& input, char separator, std::string* head, std::string* tail)
{
    const size_t at = input.find(separator);
    *head = input.substr(0, at);
    *tail = at == std::string::npos ? std::string() : input.substr(at + 1);
}

} // namespace fuzzinput
