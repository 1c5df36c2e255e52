/*
 * Compares the growth of the process's private memory since a stored baseline with an allowance.
 */
#include "memory/enginememorybudget.h"

#include "devicepaths/devicepaths.h"

#include <cstdio>
#include <unistd.h>

EngineMemoryBudget::EngineMemoryBudget(qint64 budgetKib)
    : m_budgetKib(budgetKib)
{
}

bool EngineMemoryBudget::overBudget(int factor)
{
    const qint64 now = privateResidentKib();
    if (now < 0)
        return false;
    if (m_baselineKib < 0) {
        m_baselineKib = now;
        return false;
    }
    // With a budget of 8192 and factor 2, a baseline of 50000 answers true only above 66384.
    return now - m_baselineKib > m_budgetKib * factor;
}

void EngineMemoryBudget::noteReleased()
{
    // A failed reading stores -1, so the next successful overBudget() call takes a new baseline.
    m_baselineKib = privateResidentKib();
}

qint64 EngineMemoryBudget::privateResidentKib()
{
    // Pages: total size, resident, resident and shared with files or other processes, ...
    FILE* table = std::fopen(yvk::procPath("/proc/self/statm").c_str(), "re");
    if (!table)
        return -1;
    long long size = 0, resident = 0, shared = 0;
    const int fields = std::fscanf(table, "%lld %lld %lld", &size, &resident, &shared);
    std::fclose(table);
    if (fields != 3 || resident < shared || shared < 0)
        return -1;
    // With 4096-byte pages, 3000 resident and 1000 shared give 2000 * 4 = 8000 KiB.
    return (resident - shared) * (sysconf(_SC_PAGESIZE) / 1024);
}
