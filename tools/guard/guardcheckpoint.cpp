/*
 * Reads the crash checkpoint from shared memory and reduces its last line to an application and a
 * URL. read() opens the file privately, takes at most 64 KiB in one read and hands the text to
 * parse(), which works on the string alone. Both clear the outputs first, so a failure never
 * leaves old values behind.
 */
#include "guardcheckpoint.h"

#include "devicepaths/devicepaths.h"
#include "fileio/privatefile.h"

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr size_t kMaxCheckpointBytes = 64 * 1024;

std::string checkpointPath()
{
    return yvk::devicePath("/dev/shm/YVKLauncher.checkpoint");
}
} // namespace

bool GuardCheckpoint::read(std::string* application, std::string* url)
{
    application->clear();
    url->clear();
    const int fd = yvk::openPrivateFile(checkpointPath(), O_RDONLY);
    if (fd < 0)
        return false;
    std::string content(kMaxCheckpointBytes, '\0');
    const ssize_t length = ::read(fd, &content[0], content.size());
    close(fd);
    if (length <= 0)
        return false;
    content.resize(static_cast<size_t>(length));
    parse(content, application, url);
    return !application->empty();
}

void GuardCheckpoint::remove()
{
    // In a sticky shared directory only our own file can be unlinked, and unlink never
    // follows a link.
    unlink(checkpointPath().c_str());
}

void GuardCheckpoint::parse(const std::string& content, std::string* application, std::string* url)
{
    application->clear();
    url->clear();
    std::string line = content;
    while (!line.empty() && line.back() == '\n')
        line.pop_back();
    // Without a line break find_last_of gives npos, and npos + 1 wraps to 0, so a single line is
    // kept whole.
    line = line.substr(line.find_last_of('\n') + 1);
    line = line.substr(0, line.find('\0'));
    // Split at carets with empty fields dropped, as the launcher reads it.
    std::string* fields[] = {application, url};
    size_t taken = 0;
    size_t begin = 0;
    while (taken < 2 && begin <= line.size()) {
        const size_t end = std::min(line.find('^', begin), line.size());
        // Two carets in a row enclose an empty field, which is skipped: "^app^^url" yields "app"
        // and "url".
        if (end > begin)
            *fields[taken++] = line.substr(begin, end - begin);
        begin = end + 1;
    }
}
