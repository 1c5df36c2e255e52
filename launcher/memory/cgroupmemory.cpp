#include "memory/cgroupmemory.h"

#include "devicepaths/devicepaths.h"
#include "fileio/readupto.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

// A limit this large is the kernel's "no limit" of the older controller.
constexpr long long kNoLimitAbove = 1LL << 60;

// The group files are short; a longer one is cut at the buffer.
constexpr size_t kFileSize = 8192;

// A file's text on the stack: a check runs twice a second at low memory and allocates nothing.
struct SmallFile {
    char text[kFileSize + 1];
    size_t length = 0;

    bool read(const char* path)
    {
        length = 0;
        const bool opened = yvk::readFileUpTo(path, text, kFileSize, &length);
        text[length] = '\0';
        return opened;
    }
};

// A whole decimal number at the start of the file; false for "max" or anything else.
bool readNumberFile(const std::string& path, long long& value)
{
    SmallFile file;
    if (!file.read(path.c_str()))
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtoll(file.text, &end, 10);
    return errno == 0 && end != file.text && value >= 0;
}

// The value of "name value" in a group's "memory.stat"; 0 when absent.
long long statValue(const std::string& path, const char* name)
{
    SmallFile file;
    if (!file.read(path.c_str()))
        return 0;
    const size_t nameLength = std::strlen(name);
    const char* line = file.text;
    const char* const end = file.text + file.length;
    while (line < end) {
        const char* next = static_cast<const char*>(std::memchr(line, '\n', size_t(end - line)));
        const char* lineEnd = next ? next : end;
        if (size_t(lineEnd - line) > nameLength && std::strncmp(line, name, nameLength) == 0 && line[nameLength] == ' ')
            return std::max(0LL, std::atoll(line + nameLength + 1));
        line = lineEnd + 1;
    }
    return 0;
}

// The files of one group in one hierarchy: the unified one or the older memory controller.
struct GroupFiles {
    std::string limit;
    std::string usage;
    std::string stat;
    const char* reclaimable;
};

// The smaller of two headrooms, -1 standing for none.
long long tighter(long long tightest, long long headroom)
{
    return headroom >= 0 && (tightest < 0 || headroom < tightest) ? headroom : tightest;
}

// Bytes left below the group's limit, or -1 when the group has none (or no such files).
long long groupHeadroom(const GroupFiles& files)
{
    long long limit = 0;
    long long usage = 0;
    if (!readNumberFile(files.limit, limit) || limit > kNoLimitAbove || !readNumberFile(files.usage, usage))
        return -1;
    const long long used = std::max(0LL, usage - statValue(files.stat, files.reclaimable));
    return std::max(0LL, limit - used);
}

// A group and every group above it, up to the hierarchy's root.
using Chain = std::vector<GroupFiles>;

// The smallest headroom along the chain.
long long tightestHeadroom(const Chain& chain)
{
    long long tightest = -1;
    for (const GroupFiles& files : chain)
        tightest = tighter(tightest, groupHeadroom(files));
    return tightest;
}

struct HierarchyNames {
    std::string mount;
    const char* limit;
    const char* usage;
    const char* reclaimable;
};

Chain chainOf(const HierarchyNames& hierarchy, std::string group)
{
    Chain chain;
    for (;;) {
        const std::string directory = hierarchy.mount + group + (group == "/" ? "" : "/");
        chain.push_back({directory + hierarchy.limit, directory + hierarchy.usage, directory + "memory.stat",
                         hierarchy.reclaimable});
        if (group.empty() || group == "/")
            return chain;
        const size_t slash = group.find_last_of('/');
        group = slash == 0 || slash == std::string::npos ? "/" : group.substr(0, slash);
    }
}

bool listsMemoryController(const std::string& controllers)
{
    size_t start = 0;
    while (start <= controllers.size()) {
        const size_t comma = controllers.find(',', start);
        const size_t end = comma == std::string::npos ? controllers.size() : comma;
        if (controllers.compare(start, end - start, "memory") == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// What one line of "/proc/self/cgroup" ("id:controllers:path") asks a check to read: the
// group's chain, and for the unified hierarchy a second place it may be mounted ("unified",
// beside the older ones) when the first yields nothing.
struct Membership {
    Chain chain;
    Chain fallback;
};

bool membershipOfLine(const std::string& line, const std::string& root, Membership& membership)
{
    const size_t first = line.find(':');
    const size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos)
        return false;
    const std::string controllers = line.substr(first + 1, second - first - 1);
    const std::string group = line.substr(second + 1);
    if (group.empty() || group[0] != '/')
        return false;
    if (controllers.empty()) {
        membership.chain = chainOf({root, "memory.max", "memory.current", "inactive_file"}, group);
        membership.fallback = chainOf({root + "/unified", "memory.max", "memory.current", "inactive_file"}, group);
        return true;
    }
    if (!listsMemoryController(controllers))
        return false;
    membership.chain = chainOf({root + "/memory", "memory.limit_in_bytes", "memory.usage_in_bytes",
                                "total_inactive_file"},
                               group);
    return true;
}

// The files a check reads, worked out once from the membership table and made again only when
// that table changes (or a test moves the root).
struct Plan {
    bool made = false;
    unsigned procRootGeneration = 0;
    std::string membershipPath;
    std::string root = "/sys/fs/cgroup";
    std::string membershipText;
    std::vector<Membership> memberships;

    void make(const SmallFile& membership)
    {
        membershipText.assign(membership.text, membership.length);
        memberships.clear();
        size_t line = 0;
        while (line < membershipText.size()) {
            const size_t next = membershipText.find('\n', line);
            const size_t end = next == std::string::npos ? membershipText.size() : next;
            Membership one;
            if (membershipOfLine(membershipText.substr(line, end - line), root, one))
                memberships.push_back(std::move(one));
            line = end + 1;
        }
    }

    bool describes(const SmallFile& membership) const
    {
        return membershipText.size() == membership.length
            && std::memcmp(membershipText.data(), membership.text, membership.length) == 0;
    }
};

std::mutex g_planMutex;
Plan g_plan;

} // namespace

int CgroupMemory::headroomKb()
{
    std::lock_guard<std::mutex> lock(g_planMutex);
    if (!g_plan.made || g_plan.procRootGeneration != yvk::procRootGeneration()) {
        g_plan.procRootGeneration = yvk::procRootGeneration();
        g_plan.membershipPath = yvk::procPath("/proc/self/cgroup");
        g_plan.membershipText.clear();
        g_plan.memberships.clear();
        g_plan.made = true;
    }
    SmallFile membership;
    if (!membership.read(g_plan.membershipPath.c_str()))
        return -1;
    if (!g_plan.describes(membership))
        g_plan.make(membership);
    long long tightest = -1;
    for (const Membership& one : g_plan.memberships) {
        long long headroom = tightestHeadroom(one.chain);
        if (headroom < 0)
            headroom = tightestHeadroom(one.fallback);
        tightest = tighter(tightest, headroom);
    }
    return tightest < 0 ? -1 : int(std::min<long long>(tightest / 1024, INT_MAX));
}

void CgroupMemory::setRootForTests(const std::string& root)
{
    std::lock_guard<std::mutex> lock(g_planMutex);
    g_plan = Plan();
    g_plan.root = root;
}
