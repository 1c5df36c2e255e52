/*
 * Works out where fixed paths lie for this process. devicePath() reads its prefix from the
 * environment on each call, while procPath() takes its own from a string under a mutex, as a test
 * may set it while other threads read.
 */
#include "devicepaths/devicepaths.h"

#include "fileio/privatedirectory.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <unistd.h>

namespace yvk {

namespace {
std::mutex g_procRootMutex;
std::string g_procRoot;
std::atomic<unsigned> g_procRootGeneration{0};
} // namespace

std::string devicePath(const std::string& fixedPath)
{
    const char* root = std::getenv("YVK_DEVICE_ROOT");
    if (!root || !*root)
        return fixedPath;
    std::string prefix(root);
    // Fixed paths bring their own leading slash: "/tmp/set//" is cut to "/tmp/set", and
    // "/config/a" then becomes "/tmp/set/config/a".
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
    // Raised after the root is stored, so whoever sees the new number gets the new root from
    // procPath().
    ++g_procRootGeneration;
}

unsigned procRootGeneration()
{
    return g_procRootGeneration;
}

std::string runtimeDir()
{
    const char* configured = std::getenv("YVK_RUNTIME_DIR");
    std::string dir = (configured && *configured)
        ? std::string(configured)
        : "/tmp/yvk-runtime-" + std::to_string(geteuid());
    return ensurePrivateDirectory(dir) ? dir : std::string();
}

} // namespace yvk
