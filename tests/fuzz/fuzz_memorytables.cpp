// The kernel's memory tables the memory watch reads: "/proc/meminfo" and "/proc/zramstat" (the
// input holds both, separated by a NUL byte), taken apart as a read of the kernel's files is.
#include "memory/memorymanager.h"

#include "fuzzinput.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string meminfo;
    std::string zramstat;
    fuzzinput::splitAt(std::string(reinterpret_cast<const char*>(data), size), '\0', &meminfo, &zramstat);
    // The kernel's counts are taken as they stand (a negative one gives a negative sum): only
    // the reading itself is checked here.
    int effectiveFree = 0;
    int cached = 0;
    MemoryManager::usableMemoryOfTables(meminfo, &zramstat, &effectiveFree, &cached);
    return 0;
}
