#include "guardrecord.h"

#include "devicepaths/devicepaths.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr const char* kProgram = "YVKLauncherMemoryMonitor";

std::string privateDirectory(const std::string& parent)
{
    if (parent.empty())
        return std::string();
    const std::string dir = parent + "/guard";
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return std::string();
    struct stat st;
    if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
        return std::string();
    return dir;
}

// Control characters would let a poster forge lines of the record.
std::string oneLine(const std::string& text)
{
    std::string result = text;
    for (char& c : result) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            c = '?';
    }
    return result;
}
} // namespace

GuardRecord::GuardRecord()
    : m_dir(privateDirectory(yvk::runtimeDir()))
{
}

void GuardRecord::log(const std::string& line)
{
    const std::string text = std::string(kProgram) + "[" + std::to_string(getpid()) + "]: " + line;
    std::fprintf(stderr, "%s\n", text.c_str());
    append("guard.log", text);
}

void GuardRecord::recordEvent(const std::string& eventName, pid_t poster)
{
    append("events.log", oneLine(eventName) + ' ' + std::to_string(poster));
}

int GuardRecord::openLauncherOutput() const
{
    return openForAppend("launcher.log");
}

int GuardRecord::openForAppend(const char* fileName) const
{
    if (m_dir.empty())
        return -1;
    const std::string path = m_dir + '/' + fileName;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
        close(fd);
        return -1;
    }
    return fd;
}

void GuardRecord::append(const char* fileName, const std::string& line) const
{
    const int fd = openForAppend(fileName);
    if (fd < 0)
        return;
    const std::string text = line + '\n';
    ssize_t ignored = write(fd, text.data(), text.size());
    (void)ignored;
    close(fd);
}
