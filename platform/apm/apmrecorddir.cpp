/*
 * Finds and, if needed, creates the record directory on every call; callers must treat an empty
 * result as "store nothing".
 */
#include "apm/apmrecorddir.h"

#include "devicepaths/devicepaths.h"
#include "fileio/privatedirectory.h"

std::string apmRecordDir()
{
    const std::string runtime = yvk::runtimeDir();
    if (runtime.empty())
        return std::string();
    const std::string dir = runtime + "/apm";
    return yvk::ensurePrivateDirectory(dir) ? dir : std::string();
}
