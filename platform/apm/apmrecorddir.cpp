#include "apm/apmrecorddir.h"

#include "devicepaths/devicepaths.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

std::string apmRecordDir()
{
    const std::string runtime = yvk::runtimeDir();
    if (runtime.empty())
        return std::string();
    const std::string dir = runtime + "/apm";
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return std::string();
    struct stat st;
    if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
        return std::string();
    return dir;
}
