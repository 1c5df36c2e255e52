#include "fuzzinput.h"

#include <cstdlib>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fuzzinput {

namespace {

// Memory-backed when the system has it: a target that writes its input to a file runs at the
// file system's pace, and on a disk a rename over a file waits for the old one's blocks.
std::string scratchParent()
{
    struct stat info;
    if (::stat("/dev/shm", &info) == 0 && S_ISDIR(info.st_mode) && ::access("/dev/shm", W_OK | X_OK) == 0)
        return "/dev/shm";
    return "/tmp";
}

int removeEntry(const char* path, const struct stat*, int, struct FTW*)
{
    ::remove(path);
    return 0;
}

void removeScratchDirectory()
{
    ::nftw(scratchDirectory().c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

} // namespace

const std::string& scratchDirectory()
{
    static const std::string directory = [] {
        std::string pattern = scratchParent() + "/yvk-fuzz-XXXXXX";
        const char* made = ::mkdtemp(&pattern[0]);
        if (!made)
            std::abort();
        return std::string(made);
    }();
    static const bool cleanedAtExit = std::atexit(removeScratchDirectory) == 0;
    (void)cleanedAtExit;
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
