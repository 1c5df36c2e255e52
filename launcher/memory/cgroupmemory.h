// How much memory the launcher's own control group still allows.
//
// A launcher started as a service with a memory limit, or in a container, is killed when its
// group reaches the limit, however much memory the machine has free. The group is the one
// "/proc/self/cgroup" names: the unified hierarchy's "memory.max" and "memory.current", or the
// older memory controller's "memory.limit_in_bytes" and "memory.usage_in_bytes". Every group
// above it limits it too, so the smallest headroom on the way up counts.
#ifndef YVK_CGROUPMEMORY_H
#define YVK_CGROUPMEMORY_H

#include <string>

class CgroupMemory {
public:
    // KB left before the tightest limit of the process's groups, less what the kernel would
    // reclaim first (inactive file pages); -1 when no group limits the process.
    static int headroomKb();

    // Where the group hierarchies are mounted: "/sys/fs/cgroup", or a fixture for tests.
    static void setRootForTests(const std::string& root);
};

#endif
