#include "securestorage/securestore.h"

#include "devicepaths/devicepaths.h"
#include "fileio/privatefile.h"

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>

namespace {
std::string canonical(const std::string& path)
{
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}
} // namespace

std::string SecureStore::directory()
{
    const char* configured = std::getenv("YVK_SECURE_STORAGE_DIR");
    return (configured && *configured) ? std::string(configured)
                                       : yvk::devicePath("/config/secure");
}

std::string SecureStore::relativeInside(const char* path)
{
    if (!path)
        return std::string();
    std::istringstream components(path);
    std::string component;
    std::string relative;
    while (std::getline(components, component, '/')) {
        if (component.empty() || component == ".")
            continue;
        if (component == "..")
            return std::string();
        relative += (relative.empty() ? "" : "/") + component;
    }
    return relative;
}

int SecureStore::openStoredFile(const char* path)
{
    const std::string relative = relativeInside(path);
    const std::string store = canonical(directory());
    if (relative.empty() || store.empty())
        return -1;
    // Symbolic links inside the store may point anywhere inside it, never out of it.
    const std::string file = canonical(store + '/' + relative);
    if (file.compare(0, store.size() + 1, store + '/') != 0)
        return -1;
    return yvk::openPrivateFile(file, O_RDONLY);
}
