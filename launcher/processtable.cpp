#include "processtable.h"

#include "devicepaths/devicepaths.h"

#include <cctype>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

// The kernel keeps at most this many characters of a program's name in "comm".
const size_t kCommLength = 15;

std::string readSmallFile(const std::string& path)
{
    std::string content;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return content;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof(buffer))) > 0)
        content.append(buffer, size_t(n));
    close(fd);
    return content;
}

std::string baseName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The arguments of "cmdline", separated by NUL characters.
std::vector<std::string> splitArguments(const std::string& cmdline)
{
    std::vector<std::string> arguments;
    size_t start = 0;
    while (start < cmdline.size()) {
        size_t end = cmdline.find('\0', start);
        if (end == std::string::npos)
            end = cmdline.size();
        arguments.push_back(cmdline.substr(start, end - start));
        start = end + 1;
    }
    return arguments;
}

std::string linkTarget(const std::string& path)
{
    char target[4096];
    const ssize_t length = readlink(path.c_str(), target, sizeof(target) - 1);
    return length > 0 ? std::string(target, size_t(length)) : std::string();
}

int processId(const char* entry)
{
    for (const char* c = entry; *c; ++c) {
        if (!isdigit(static_cast<unsigned char>(*c)))
            return -1;
    }
    return *entry ? atoi(entry) : -1;
}

} // namespace

ProcessTable::ProcessTable()
    : ProcessTable(yvk::procPath("/proc"))
{
}

ProcessTable::ProcessTable(std::string root)
    : m_root(std::move(root))
{
}

int ProcessTable::pidOf(const std::string& name) const
{
    if (name.empty())
        return -1;
    DIR* table = opendir(m_root.c_str());
    if (!table)
        return -1;
    int found = -1;
    while (const dirent* entry = readdir(table)) {
        const int pid = processId(entry->d_name);
        if (pid > found && isNamed(m_root + "/" + entry->d_name, name))
            found = pid;
    }
    closedir(table);
    return found;
}

bool ProcessTable::isNamed(const std::string& pidDirectory, const std::string& name) const
{
    // Kernel threads and zombies have no arguments: they run no program.
    const std::vector<std::string> arguments = splitArguments(readSmallFile(pidDirectory + "/cmdline"));
    if (arguments.empty())
        return false;
    if (baseName(arguments[0]) == name || baseName(linkTarget(pidDirectory + "/exe")) == name)
        return true;
    // The kernel names a process after the file it was asked to run, cut to its length, also
    // when an interpreter runs it (a script, or a program of another CPU under qemu-user through
    // binfmt_misc): then the file is the first argument after the interpreter.
    std::string comm = readSmallFile(pidDirectory + "/comm");
    if (!comm.empty() && comm.back() == '\n')
        comm.pop_back();
    if (comm != name.substr(0, kCommLength))
        return false;
    return name.size() <= kCommLength || (arguments.size() > 1 && baseName(arguments[1]) == name);
}
