/*
 * Appends lines to the guard's record files, all in one private directory whose path is settled
 * once at construction. log(), recordEvent() and recordDeath() go through append(), which opens
 * the file, writes one line and closes it again; openLauncherOutput() hands out an open descriptor
 * instead. If the directory could not be made private, its path stays empty and nothing is written
 * to disk, while log() still prints to standard error.
 */
#include "guardrecord.h"

#include "devicepaths/devicepaths.h"
#include "fileio/privatedirectory.h"
#include "fileio/privatefile.h"
#include "fileio/recordline.h"
#include "fileio/writeall.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr const char* kProgram = "YVKLauncherMemoryMonitor";

std::string privateDirectory(const std::string& parent)
{
    if (parent.empty())
        return std::string();
    const std::string dir = parent + "/guard";
    return yvk::ensurePrivateDirectory(dir) ? dir : std::string();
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
    append("events.log", yvk::recordField(eventName) + ' ' + std::to_string(poster));
}

void GuardRecord::recordDeath(const LauncherDeath& death)
{
    append("deaths.log", death.recordLine());
}

// The caller owns the descriptor and has to close it.
int GuardRecord::openLauncherOutput() const
{
    return openForAppend("launcher.log");
}

int GuardRecord::openForAppend(const char* fileName) const
{
    if (m_dir.empty())
        return -1;
    const std::string path = m_dir + '/' + fileName;
    return yvk::openPrivateFile(path, O_WRONLY | O_CREAT | O_APPEND);
}

void GuardRecord::append(const char* fileName, const std::string& line) const
{
    const int fd = openForAppend(fileName);
    if (fd < 0)
        return;
    yvk::writeAll(fd, line + '\n');
    close(fd);
}
