/*
 * Resolves a bare program name to a full path and hands that to the spawner as a detached process.
 * The arguments carry the name as given, not the path found.
 */
#include "apm/detachedprocess.h"

#include "process/processspawner.h"

#include <cstdlib>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const char* const kDefaultPath = "/usr/local/bin:/usr/bin:/bin";

bool isExecutableFile(const std::string& path)
{
    struct stat st;
    // The regular-file test is needed because directories can pass X_OK too.
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}
} // namespace

std::string DetachedProcess::findOnPath(const std::string& name)
{
    if (name.empty() || name.find('/') != std::string::npos)
        return std::string();
    const char* path = std::getenv("PATH");
    // The default applies only when PATH is unset; a PATH set to an empty string yields no
    // directories, so nothing is found.
    std::istringstream dirs(path ? path : kDefaultPath);
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        // An empty entry would mean the current directory: never run programs from there.
        if (dir.empty())
            continue;
        const std::string candidate = dir + '/' + name;
        // The first match wins: with "/a::/b", /a is tried, the empty entry skipped, then /b.
        if (isExecutableFile(candidate))
            return candidate;
    }
    return std::string();
}

pid_t DetachedProcess::start(const std::string& name)
{
    yvk::SpawnRequest request;
    request.program = findOnPath(name);
    if (request.program.empty())
        return -1;
    request.arguments = {name};
    request.detached = true;
    return yvk::ProcessSpawner::spawn(request);
}
