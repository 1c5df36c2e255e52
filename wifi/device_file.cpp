/*
 * Reads and writes small text files, opening each through yvk::openPrivateFile(). firstLine()
 * builds on readLines(), which loads the text with readAll() and cuts it with splitLines().
 * Nothing is kept between calls, so every call sees the file as it is then.
 */
#include "device_file.h"

#include "fileio/privatefile.h"
#include "fileio/writeall.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Progress and result files are a few kilobytes; anything larger is cut here.
const size_t kMaxReadBytes = 1 << 20;

bool readAll(const std::string& path, std::string* content)
{
    const int fd = yvk::openPrivateFile(path, O_RDONLY);
    if (fd < 0)
        return false;
    char buffer[4096];
    // The limit is tested before a read, so short reads can take the content up to 4095 bytes past
    // it.
    while (content->size() < kMaxReadBytes) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // A read error ends the loop as the end of the file does, and what was read so far is
        // kept.
        if (n <= 0)
            break;
        content->append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

std::string withoutCarriageReturn(std::string text)
{
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    return text;
}

} // namespace

bool DeviceFile::writeWhole(const std::string& path, const std::string& text)
{
    const int fd = yvk::openPrivateFile(path, O_WRONLY | O_CREAT | O_TRUNC);
    if (fd < 0)
        return false;
    bool ok = yvk::writeAll(fd, text);
    // close() stands first so that it runs after a failed write too; the other order would leak
    // the descriptor.
    ok = ::close(fd) == 0 && ok;
    return ok;
}

bool DeviceFile::keepOwnerOnly(const std::string& path)
{
    const int fd = yvk::openPrivateFile(path, O_WRONLY); // opening for writing sets 0600
    return fd >= 0 && ::close(fd) == 0;
}

std::string DeviceFile::firstLine(const std::string& path)
{
    std::vector<Line> lines;
    if (!readLines(path, &lines) || lines.empty())
        return std::string();
    return lines.front().text;
}

bool DeviceFile::readLines(const std::string& path, std::vector<Line>* lines)
{
    std::string content;
    if (!readAll(path, &content))
        return false;
    std::vector<Line> found = splitLines(content);
    // Lines are added after those already in the vector, which stays unchanged when the file
    // cannot be opened.
    lines->insert(lines->end(), found.begin(), found.end());
    return true;
}

std::vector<DeviceFile::Line> DeviceFile::splitLines(const std::string& content)
{
    std::vector<Line> lines;
    size_t start = 0;
    // "a\r\nb" gives "a" ended and "b" not ended. A final line feed adds no empty line, and empty
    // content gives no lines.
    while (start < content.size()) {
        const size_t end = content.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back({ withoutCarriageReturn(content.substr(start)), false });
            break;
        }
        lines.push_back({ withoutCarriageReturn(content.substr(start, end - start)), true });
        start = end + 1;
    }
    return lines;
}
