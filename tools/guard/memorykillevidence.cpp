/*
 * Reads two kernel tables and judges from them whether memory pressure explains a SIGKILL.
 * rememberKillCount() stores the kernel's kill counter as the baseline; explainsSigkill() first
 * looks for a rise above it, then for little available memory.
 */
#include "memorykillevidence.h"

#include "devicepaths/devicepaths.h"

#include <fstream>
#include <string>

namespace {
// The number after the first line that starts with key, in a kernel table of "key value" lines.
long tableValue(const char* table, const std::string& key)
{
    std::ifstream file(yvk::procPath(table));
    std::string line;
    while (std::getline(file, line)) {
        if (line.compare(0, key.size(), key) != 0)
            continue;
        try {
            return std::stol(line.substr(key.size()));
        } catch (...) {
            return -1;
        }
    }
    return -1;
}
} // namespace

void MemoryKillEvidence::rememberKillCount()
{
    m_killCountAtStart = kernelKillCount();
}

bool MemoryKillEvidence::kernelKilledSince() const
{
    // A baseline of -1 proves nothing, and a later -1 is never above a valid one, so an unreadable
    // table is no evidence.
    return m_killCountAtStart >= 0 && kernelKillCount() > m_killCountAtStart;
}

bool MemoryKillEvidence::explainsSigkill() const
{
    if (kernelKilledSince())
        return true;
    const long available = availableKb();
    return available >= 0 && available < m_lowMemoryKb;
}

long MemoryKillEvidence::kernelKillCount()
{
    // The trailing space keeps longer names that begin with "oom_kill" from matching.
    return tableValue("/proc/vmstat", "oom_kill ");
}

long MemoryKillEvidence::availableKb()
{
    return tableValue("/proc/meminfo", "MemAvailable:");
}
