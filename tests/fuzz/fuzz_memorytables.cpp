// The kernel's memory tables the memory watch reads: "/proc/meminfo" and "/proc/zramstat",
// from fixture files (the input holds both, separated by a NUL byte).
#include "memory/memorymanager.h"

#include "devicepaths/devicepaths.h"
#include "fuzzinput.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::string root = fuzzinput::scratchDirectory() + "/procroot";
    ::system(("mkdir -p '" + root + "/proc'").c_str());
    yvk::setProcRootForTests(root);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string proc = fuzzinput::scratchDirectory() + "/procroot/proc";
    std::string meminfo;
    std::string zramstat;
    fuzzinput::splitAt(std::string(reinterpret_cast<const char*>(data), size), '\0', &meminfo, &zramstat);
    if (!fuzzinput::writeFile(proc + "/meminfo", reinterpret_cast<const uint8_t*>(meminfo.data()), meminfo.size())
        || !fuzzinput::writeFile(proc + "/zramstat", reinterpret_cast<const uint8_t*>(zramstat.data()),
                                 zramstat.size()))
        return 0;
    // The kernel's counts are taken as they stand (a negative one gives a negative sum): only
    // the reading itself is checked here.
    int effectiveFree = 0;
    int cached = 0;
    MemoryManager::getUsableMemory(&effectiveFree, &cached);
    return 0;
}
