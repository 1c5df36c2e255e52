#include "devicepaths/devicepaths.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace yvk {

namespace {
std::mutex g_procRootMutex;
std::string g_procRoot;

bool isPrivateDirectoryOfMine(const std::string& dir)
{
    struct stat st;
    if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    return st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}
} // namespace

std::string devicePath(const std::string& fixedPath)
{
    const char* root = std::getenv("YVK_DEVICE_ROOT");
    if (!root || !*root)
        return fixedPath;
    std::string prefix(root);
    while (prefix.size() > 1 && prefix.back() == '/')
        prefix.pop_back();
    return prefix + fixedPath;
}

std::string procPath(const std::string& kernelPath)
{
    std::lock_guard<std::mutex> lock(g_procRootMutex);
    return g_procRoot.empty() ? kernelPath : g_procRoot + kernelPath;
}

void setProcRootForTests(const std::string& root)
{
    std::lock_guard<std::mutex> lock(g_procRootMutex);
    g_procRoot = root;
}

std::string runtimeDir()
{
    const char* configured = std::getenv("YVK_RUNTIME_DIR");
    std::string dir = (configured && *configured)
        ? std::string(configured)
        : "/tmp/yvk-runtime-" + std::to_string(geteuid());
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return std::string();
    if (!isPrivateDirectoryOfMine(dir)) {
        // An existing directory of ours with a loose mode is tightened; anyone else's is refused.
        struct stat st;
        if (lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid())
            chmod(dir.c_str(), 0700);
        if (!isPrivateDirectoryOfMine(dir))
            return std::string();
    }
    return dir;
}

} // namespace yvk
