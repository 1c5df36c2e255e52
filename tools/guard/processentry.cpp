/*
 * Builds /proc paths and resolves the links there to the path of a program or directory.
 */
#include "processentry.h"

#include <climits>
#include <unistd.h>

std::string processEntry(pid_t pid, const char* name)
{
    return "/proc/" + std::to_string(pid) + "/" + name;
}

bool readProcessLink(const std::string& path, std::string* target)
{
    char buffer[PATH_MAX];
    const ssize_t length = readlink(path.c_str(), buffer, sizeof buffer - 1);
    if (length <= 0)
        return false;
    // readlink adds no terminating NUL, so the length it returned has to set the size.
    target->assign(buffer, static_cast<size_t>(length));
    const std::string replaced = " (deleted)";
    // "/opt/app (deleted)" becomes "/opt/app"; a target that is nothing but the suffix is left
    // alone.
    if (target->size() > replaced.size()
        && target->compare(target->size() - replaced.size(), replaced.size(), replaced) == 0)
        target->resize(target->size() - replaced.size());
    return true;
}

bool programOf(pid_t pid, std::string* program)
{
    return pid > 0 && readProcessLink(processEntry(pid, "exe"), program);
}
