/*
 * Creates the directory or accepts one that exists, then judges it with lstat(), which does not
 * follow a link at that name.
 */
#include "fileio/privatedirectory.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace yvk {

namespace {
bool isDirectoryOfMine(const std::string& dir, mode_t* mode)
{
    struct stat st;
    if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
        return false;
    *mode = st.st_mode;
    return true;
}
} // namespace

bool ensurePrivateDirectory(const std::string& dir)
{
    if (dir.empty() || (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST))
        return false;
    mode_t mode = 0;
    if (!isDirectoryOfMine(dir, &mode))
        return false;
    if ((mode & 077) == 0)
        return true;
    // Mode 0755 comes here because 0755 & 077 is 055. Owner and mode are read again afterwards, so
    // true rests on what is there now, not on chmod() reporting success.
    return chmod(dir.c_str(), 0700) == 0 && isDirectoryOfMine(dir, &mode) && (mode & 077) == 0;
}

} // namespace yvk
