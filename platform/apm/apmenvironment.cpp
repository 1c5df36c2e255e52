#include "apm/apmenvironment.h"

#include "apm/apmrecorddir.h"
#include "fileio/privatefile.h"
#include "fileio/writeall.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Far more than the 2048 bytes a reader asks for; a larger file is not an environment text.
constexpr off_t kMaxFileSize = 64 * 1024;
} // namespace

ApmEnvironment& ApmEnvironment::instance()
{
    static ApmEnvironment* environment = new ApmEnvironment;
    return *environment;
}

std::string ApmEnvironment::filePath()
{
    const std::string dir = apmRecordDir();
    return dir.empty() ? std::string() : dir + "/env";
}

void ApmEnvironment::set(const char* text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hasText = text != nullptr;
    m_text = text ? text : "";
    const std::string path = filePath();
    if (path.empty())
        return;
    if (text)
        replaceFile(path, m_text);
    else
        unlink(path.c_str());
}

bool ApmEnvironment::read(std::string* text) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::string path = filePath();
    if (!path.empty())
        return readFile(path, text);
    if (m_hasText)
        *text = m_text;
    return m_hasText;
}

bool ApmEnvironment::readFile(const std::string& path, std::string* text)
{
    const int fd = yvk::openPrivateFile(path, O_RDONLY);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && st.st_size <= kMaxFileSize;
    if (ok) {
        text->assign(static_cast<size_t>(st.st_size), '\0');
        ok = ::read(fd, &(*text)[0], text->size()) == static_cast<ssize_t>(text->size());
        // A text ends at its first NUL, as the reader will see it; a tool's final line end is
        // not part of the last value.
        text->resize(std::min(text->find('\0'), text->size()));
        while (!text->empty() && (text->back() == '\n' || text->back() == '\r'))
            text->pop_back();
    }
    close(fd);
    return ok;
}

// Written beside the old file and renamed over it: readers never see half a text, and a link
// planted under the file's name is replaced, not followed.
bool ApmEnvironment::replaceFile(const std::string& path, const std::string& text)
{
    std::string temporary = path + ".XXXXXX";
    const int fd = mkostemp(&temporary[0], O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = fchmod(fd, 0600) == 0 && yvk::writeAll(fd, text);
    close(fd);
    if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}
