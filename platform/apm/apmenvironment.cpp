#include "apmenvironment.h"

#include "apmrecorddir.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Far more than the 2048 bytes a reader asks for; a larger file is not an environment text.
constexpr off_t kMaxFileSize = 64 * 1024;

bool isNewer(const timespec& a, const timespec& b)
{
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}
} // namespace

ApmEnvironment& ApmEnvironment::instance()
{
    static ApmEnvironment* environment = new ApmEnvironment;
    return *environment;
}

void ApmEnvironment::set(const char* text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hasText = text != nullptr;
    m_text = text ? text : "";
    clock_gettime(CLOCK_REALTIME, &m_setAt);
}

bool ApmEnvironment::read(std::string* text) const
{
    std::string fileText;
    timespec fileModified{};
    const bool hasFile = readFile(&fileText, &fileModified);

    std::lock_guard<std::mutex> lock(m_mutex);
    if (hasFile && (!m_hasText || !isNewer(m_setAt, fileModified))) {
        *text = fileText;
        return true;
    }
    if (m_hasText)
        *text = m_text;
    return m_hasText;
}

bool ApmEnvironment::readFile(std::string* text, timespec* modified)
{
    const std::string dir = apmRecordDir();
    if (dir.empty())
        return false;
    const int fd = open((dir + "/env").c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid()
        && st.st_size <= kMaxFileSize;
    if (ok) {
        text->assign(static_cast<size_t>(st.st_size), '\0');
        ok = ::read(fd, &(*text)[0], text->size()) == static_cast<ssize_t>(text->size());
        *modified = st.st_mtim;
        // A text ends at its first NUL, as the reader will see it; a tool's final line end is
        // not part of the last value.
        text->resize(std::min(text->find('\0'), text->size()));
        while (!text->empty() && (text->back() == '\n' || text->back() == '\r'))
            text->pop_back();
    }
    close(fd);
    return ok;
}
