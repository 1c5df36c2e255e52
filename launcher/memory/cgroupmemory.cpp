#include "memory/cgroupmemory.h"

#include "devicepaths/devicepaths.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace {

std::mutex g_rootMutex;
std::string g_root = "/sys/fs/cgroup";

std::string cgroupRoot()
{
    std::lock_guard<std::mutex> lock(g_rootMutex);
    return g_root;
}

// A limit this large is the kernel's "no limit" of the older controller.
constexpr long long kNoLimitAbove = 1LL << 60;

// The group files are short; a longer one is cut at the buffer.
constexpr size_t kFileSize = 8192;

bool readSmallFile(const std::string& path, std::string& text)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[kFileSize];
    size_t length = 0;
    while (length < sizeof buffer) {
        const ssize_t n = ::read(fd, buffer + length, sizeof buffer - length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        length += size_t(n);
    }
    ::close(fd);
    text.assign(buffer, length);
    return true;
}

// A whole decimal number at the start of the file; false for "max" or anything else.
bool readNumberFile(const std::string& path, long long& value)
{
    std::string text;
    if (!readSmallFile(path, text))
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && end != text.c_str() && value >= 0;
}

// The value of "name value" in a group's "memory.stat"; 0 when absent.
long long statValue(const std::string& path, const char* name)
{
    std::string text;
    if (!readSmallFile(path, text))
        return 0;
    const size_t nameLength = std::strlen(name);
    size_t line = 0;
    while (line < text.size()) {
        const size_t next = text.find('\n', line);
        const size_t end = next == std::string::npos ? text.size() : next;
        if (end - line > nameLength && text.compare(line, nameLength, name) == 0 && text[line + nameLength] == ' ')
            return std::max(0LL, std::atoll(text.c_str() + line + nameLength + 1));
        line = end + 1;
    }
    return 0;
}

// One hierarchy's file names: the unified one or the older memory controller.
struct Hierarchy {
    std::string mount;
    const char* limit;
    const char* usage;
    const char* reclaimable;
};

// Bytes left below the group's limit, or -1 when the group has none (or no such files).
long long groupHeadroom(const Hierarchy& hierarchy, const std::string& group)
{
    const std::string directory = hierarchy.mount + group + (group == "/" ? "" : "/");
    long long limit = 0;
    long long usage = 0;
    if (!readNumberFile(directory + hierarchy.limit, limit) || limit > kNoLimitAbove
        || !readNumberFile(directory + hierarchy.usage, usage))
        return -1;
    const long long used = std::max(0LL, usage - statValue(directory + "memory.stat", hierarchy.reclaimable));
    return std::max(0LL, limit - used);
}

// The smallest headroom from the group up to the hierarchy's root.
long long tightestHeadroom(const Hierarchy& hierarchy, std::string group)
{
    long long tightest = -1;
    for (;;) {
        const long long headroom = groupHeadroom(hierarchy, group);
        if (headroom >= 0 && (tightest < 0 || headroom < tightest))
            tightest = headroom;
        if (group.empty() || group == "/")
            return tightest;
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

// The headroom in the hierarchy one line of "/proc/self/cgroup" names ("id:controllers:path").
long long headroomOfLine(const std::string& line, const std::string& root)
{
    const size_t first = line.find(':');
    const size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos)
        return -1;
    const std::string controllers = line.substr(first + 1, second - first - 1);
    const std::string group = line.substr(second + 1);
    if (group.empty() || group[0] != '/')
        return -1;
    if (controllers.empty()) {
        // The unified hierarchy: mounted at the root, or beside the older ones as "unified".
        long long headroom = tightestHeadroom({root, "memory.max", "memory.current", "inactive_file"}, group);
        if (headroom < 0)
            headroom = tightestHeadroom({root + "/unified", "memory.max", "memory.current", "inactive_file"}, group);
        return headroom;
    }
    if (listsMemoryController(controllers))
        return tightestHeadroom({root + "/memory", "memory.limit_in_bytes", "memory.usage_in_bytes",
                                 "total_inactive_file"},
                                group);
    return -1;
}

} // namespace

int CgroupMemory::headroomKb()
{
    std::string membership;
    if (!readSmallFile(yvk::procPath("/proc/self/cgroup"), membership))
        return -1;
    const std::string root = cgroupRoot();
    long long tightest = -1;
    size_t line = 0;
    while (line < membership.size()) {
        const size_t next = membership.find('\n', line);
        const size_t end = next == std::string::npos ? membership.size() : next;
        const long long headroom = headroomOfLine(membership.substr(line, end - line), root);
        if (headroom >= 0 && (tightest < 0 || headroom < tightest))
            tightest = headroom;
        line = end + 1;
    }
    return tightest < 0 ? -1 : int(std::min<long long>(tightest / 1024, INT_MAX));
}

void CgroupMemory::setRootForTests(const std::string& root)
{
    std::lock_guard<std::mutex> lock(g_rootMutex);
    g_root = root;
}
