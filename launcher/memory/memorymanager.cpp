#include "memory/memorymanager.h"

#include "fileio/readupto.h"
#include "memory/cgroupmemory.h"
#include "devicepaths/devicepaths.h"
#include "fileio/environmentinteger.h"
#include "tracesink.h"

#include <QTimer>
#include <QtDebug>

#include <algorithm>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

std::atomic<int> MemoryManager::m_s32PollingPeriodInMs{500};
std::atomic<int> MemoryManager::m_s32LastTimeStampSent{-1};
std::atomic<int> MemoryManager::m_s32LastTimeStampReceived{-1};

namespace {

constexpr int kLowMemoryPollingPeriodInMs = 500;
constexpr long long kZramPageSize = 4096;

// Kernel table lines are short; a longer line is cut to this size and its rest dropped.
// The "%79s" conversions below must stay one byte below it.
constexpr int kScratchSize = 80;
using Scratch = char[kScratchSize];

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using KernelTable = std::unique_ptr<FILE, FileCloser>;

struct ZramStatistics {
    int comprSize = 0;
    int pagesStored = 0;
};

struct MemInfo {
    int memTotal = 0;
    int memFree = 0;
    int buffers = 0;
    int cached = 0;
};

int saturatedInt(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// Pointers and thread ids are printed in full: on a 64-bit build "%08x" would cut them.
void traceThisAndThread(const char* function, const void* object)
{
    fprintf_ptr(stderr, ">MemoryManager::%s, this=0x%08" PRIxPTR ", tId=0x%08" PRIxPTR "\n",
                function, reinterpret_cast<uintptr_t>(object),
                reinterpret_cast<uintptr_t>(QThread::currentThreadId()));
}

// A positive argument wins; an argument of 0 defers to a positive environment value, and to the
// default when that is 0 too; anything else is rejected.
int chooseSetting(int argument, int environmentValue, int defaultValue, int rejectedValue)
{
    if (argument > 0)
        return argument;
    if (argument == 0 && environmentValue > 0)
        return environmentValue;
    if (argument == 0 && environmentValue == 0)
        return defaultValue;
    return rejectedValue;
}

// -1 stays the "disabled" marker.
int thresholdInKb(int megabytes)
{
    return megabytes == -1 ? -1 : saturatedInt(megabytes * 1024LL);
}

int periodInMs(int milliseconds)
{
    return milliseconds;
}

// How a setter settles on its value, and the names its traces give.
struct SettingRule {
    const char* argumentName;
    const char* variable;
    const char* memberName;
    int defaultValue;
    int rejectedValue;
    int (*toStoredValue)(int);
};

int settle(const char* setter, const SettingRule& rule, int argument)
{
    const int fromEnvironment = yvk::environmentInteger(rule.variable);
    fprintf_ptr(stderr, ">MemoryManager::%s, %s=%d, %s=%d\n", setter, rule.argumentName, argument,
                rule.variable, fromEnvironment);
    const int value = rule.toStoredValue(
        chooseSetting(argument, fromEnvironment, rule.defaultValue, rule.rejectedValue));
    fprintf_ptr(stderr, "<MemoryManager::%s, %s=%d\n", setter, rule.memberName, value);
    return value;
}

KernelTable openKernelTable(const char* path, const char* mode)
{
    return KernelTable(std::fopen(yvk::procPath(path).c_str(), mode));
}

// A kernel table read whole into a buffer on the caller's stack, so that a memory check
// allocates nothing; "/proc/meminfo" is under 2 KB, and a longer table is cut at the size.
constexpr size_t kTableSize = 8192;

struct TableText {
    char text[kTableSize];
    size_t length = 0;
    size_t position = 0;
};

bool readKernelTable(const char* path, TableText& table)
{
    table.position = 0;
    return yvk::readFileUpTo(yvk::procPath(path).c_str(), table.text, kTableSize, &table.length);
}

void skipRestOfLine(TableText& table)
{
    while (table.position < table.length && table.text[table.position++] != '\n') {
    }
}

void skipLines(TableText& table, int count)
{
    for (int i = 0; i < count; ++i)
        skipRestOfLine(table);
}

// Reads one line, so that a malformed line never shifts the reads of the lines after it.
bool readLine(TableText& table, Scratch& line)
{
    if (table.position >= table.length)
        return false;
    size_t used = 0;
    while (used < kScratchSize - 1 && table.position < table.length && table.text[table.position] != '\n')
        line[used++] = table.text[table.position++];
    line[used] = '\0';
    skipRestOfLine(table);
    return true;
}

int readZramValue(TableText& table, const char* format, Scratch& line)
{
    int value = 0;
    const int ret = readLine(table, line) ? std::sscanf(line, format, &value) : EOF;
    if (ret == 1)
        return value;
    qDebug("Unexpected fscanf() result. Please check /proc/zramstat format, ret = %d", ret);
    return 0;
}

// A table handed over as text, cut at the size a read from the kernel would take.
void loadTable(const std::string& text, TableText& table)
{
    table.length = std::min(text.size(), kTableSize);
    table.position = 0;
    std::memcpy(table.text, text.data(), table.length);
}

// The compressed swap's statistics from its table.
ZramStatistics parseZramStatistics(TableText& table, Scratch& line)
{
    ZramStatistics statistics;
    skipLines(table, 10);
    statistics.comprSize = readZramValue(table, "compr_size: %d", line);
    skipLines(table, 7);
    statistics.pagesStored = readZramValue(table, "pages_stored: %d", line);
    return statistics;
}

// Returns the number of fields read from a "Name: value unit" line. Kernels newer than the
// set's put a "MemAvailable:" line between "MemFree:" and "Buffers:"; it is passed over.
int readMemInfoLine(TableText& table, const char* format, int& value, Scratch& line, Scratch& unit)
{
    if (!readLine(table, line))
        return EOF;
    static const char memAvailable[] = "MemAvailable:";
    if (std::strncmp(line, memAvailable, sizeof memAvailable - 1) == 0 && !readLine(table, line))
        return EOF;
    return std::sscanf(line, format, &value, unit);
}

MemInfo readMemInfo(TableText& table, Scratch& line, Scratch& unit)
{
    MemInfo info;
    readMemInfoLine(table, "MemTotal: %d %79s", info.memTotal, line, unit);
    readMemInfoLine(table, "MemFree: %d %79s", info.memFree, line, unit);
    readMemInfoLine(table, "Buffers: %d %79s", info.buffers, line, unit);
    if (readMemInfoLine(table, "Cached: %d %79s", info.cached, line, unit) != 2)
        qDebug("Unexpected fscanf() result. Please check /proc/meminfo format");
    return info;
}

// Scans the rest of the table; 0 when it ends without a "SwapFree:" line.
int readSwapFree(TableText& table, Scratch& line, Scratch& name)
{
    int value = 0;
    while (readLine(table, line)) {
        if (std::sscanf(line, "%79s %d", name, &value) == 2 && std::strcmp(name, "SwapFree:") == 0)
            return value;
    }
    return 0;
}

// Free swap counts at what it still takes once compressed at the current ratio. The product
// can pass 32 bits, hence the wide arithmetic.
int effectiveFreeMemory(int memFree, int swapFree, const ZramStatistics& zram)
{
    const long long compressedSwap = static_cast<long long>(swapFree) * zram.comprSize
        / (static_cast<long long>(zram.pagesStored) * kZramPageSize);
    return saturatedInt(static_cast<long long>(memFree) + swapFree - compressedSwap);
}

// Returns whether the table opened; write errors are the kernel's to judge.
bool writeKernelValue(const char* path, long long value)
{
    KernelTable file = openKernelTable(path, "w");
    if (!file)
        return false;
    std::fprintf(file.get(), "%lld", value);
    return true;
}

// Buffers, effective free and cached memory from the memory table; the compressed swap
// decides how much of the free swap counts.
int usableMemoryOf(const ZramStatistics& zram, TableText& meminfo, Scratch& line, Scratch& token,
                   int* effectiveFree, int* cached)
{
    const MemInfo info = readMemInfo(meminfo, line, token);
    int effective = info.memFree;
    if (zram.comprSize != 0 && zram.pagesStored != 0)
        effective = effectiveFreeMemory(info.memFree, readSwapFree(meminfo, line, token), zram);
    if (effectiveFree)
        *effectiveFree = effective;
    if (cached)
        *cached = info.cached;
    return saturatedInt(static_cast<long long>(info.buffers) + effective + info.cached);
}

} // namespace

MemoryManager* MemoryManager::getInstance(const char* apmAppLabel)
{
    fprintf_ptr(stderr, "><MemoryManager::%s\n", __FUNCTION__);
    static MemoryManager instance(apmAppLabel);
    return &instance;
}

MemoryManager::MemoryManager(const char* apmAppLabel)
    : QObject(nullptr)
    , m_szLaunchedFrom{}
    , m_s32LowMemoryThresholdInKb(0)
    , m_s32DeadlyLowMemoryInKb(0)
    , m_periodicCheckTimer(nullptr)
{
    traceThisAndThread(__FUNCTION__, this);
    setLowMemoryLimit(0);
    setDeadlyLowMemoryLimit(0);
    setMemoryPollingPeriod(0);
    // The timer belongs to the monitor thread and may only be stopped there, so it goes as
    // the thread ends rather than with the object.
    connect(&m_monitorThread, &QThread::finished, this, [this] {
        delete m_periodicCheckTimer;
        m_periodicCheckTimer = nullptr;
    }, Qt::DirectConnection);
    moveToThread(&m_monitorThread);
    m_monitorThread.start(QThread::InheritPriority);
    fprintf_ptr(stderr, "<MemoryManager::%s\n", __FUNCTION__);
    setLaunchedFrom(apmAppLabel);
}

MemoryManager::~MemoryManager()
{
    m_monitorThread.quit();
    m_monitorThread.wait();
}

void MemoryManager::setLaunchedFrom(const char* apmAppLabel)
{
    if (!apmAppLabel) {
        std::fprintf(stderr, "ERROR: in MemoryManager::setLaunchedFrom(), apmAppLabel is NULL!\n");
        return;
    }
    std::snprintf(m_szLaunchedFrom, sizeof m_szLaunchedFrom, "%s", apmAppLabel);
}

const char* MemoryManager::getLaunchedFrom() const
{
    return m_szLaunchedFrom;
}

int MemoryManager::setLowMemoryLimit(int s32LowMemoryInMB)
{
    static const SettingRule rule{"s32LowMemoryInMB", "OB_LOW_MEM_IN_MB", "m_s32LowMemoryThresholdInKb",
                                  40, -1, thresholdInKb};
    m_s32LowMemoryThresholdInKb = settle(__FUNCTION__, rule, s32LowMemoryInMB);
    return 0;
}

int MemoryManager::setDeadlyLowMemoryLimit(int s32DeadlyLowMemoryInMB)
{
    static const SettingRule rule{"s32DeadlyLowMemoryInMB", "OB_DEADLY_LOW_MEM_IN_MB", "m_s32DeadlyLowMemoryInKb",
                                  16, -1, thresholdInKb};
    m_s32DeadlyLowMemoryInKb = settle(__FUNCTION__, rule, s32DeadlyLowMemoryInMB);
    return 0;
}

int MemoryManager::setMemoryPollingPeriod(int s32PeriodInMS)
{
    static const SettingRule rule{"s32PeriodInMS", "OB_MEM_POLLING_IN_MS", "m_s32PollingPeriodInMs",
                                  500, 500, periodInMs};
    m_s32PollingPeriodInMs = settle(__FUNCTION__, rule, s32PeriodInMS);
    return 0;
}

int MemoryManager::getLowMemoryLimit() const
{
    return m_s32LowMemoryThresholdInKb;
}

int MemoryManager::getDeadlyLowMemoryLimit() const
{
    return m_s32DeadlyLowMemoryInKb;
}

int MemoryManager::getMemoryPollingPeriod()
{
    return m_s32PollingPeriodInMs;
}

bool MemoryManager::isLow(int usableKb) const
{
    return m_s32LowMemoryThresholdInKb != -1 && usableKb != -1 && usableKb < m_s32LowMemoryThresholdInKb;
}

int MemoryManager::getUsableMemory(int* effectiveFree, int* cached)
{
    Scratch line;
    Scratch token;
    TableText table;
    ZramStatistics zram; // zeros when the set has no compressed swap
    if (readKernelTable("/proc/zramstat", table))
        zram = parseZramStatistics(table, line);
    if (!readKernelTable("/proc/meminfo", table)) {
        qDebug("fopen(/proc/meminfo) failed!");
        return -1;
    }
    const int machine = usableMemoryOf(zram, table, line, token, effectiveFree, cached);
    // A group limit kills the launcher long before the machine runs out.
    const int group = CgroupMemory::headroomKb();
    return group >= 0 ? std::min(machine, group) : machine;
}

int MemoryManager::usableMemoryOfTables(const std::string& meminfo, const std::string* zramstat,
                                        int* effectiveFree, int* cached)
{
    Scratch line;
    Scratch token;
    TableText table;
    ZramStatistics zram;
    if (zramstat) {
        loadTable(*zramstat, table);
        zram = parseZramStatistics(table, line);
    }
    loadTable(meminfo, table);
    return usableMemoryOf(zram, table, line, token, effectiveFree, cached);
}

void MemoryManager::adjustOomAdj(int value)
{
    fprintf_ptr(stderr, ">MemoryManager::%s, s32Value=%d\n", __FUNCTION__, value);
    if (!writeKernelValue("/proc/self/oom_score_adj", value * 1000LL / 15)
        && !writeKernelValue("/proc/self/oom_adj", value))
        qDebug("in MemoryManager::%s[%4d], failed to set oom_score_adj and oom_adj!", __FUNCTION__, __LINE__);
    fprintf_ptr(stderr, "<MemoryManager::%s\n", __FUNCTION__);
}

int MemoryManager::getMainWindowBlockedTimeInMs()
{
    const int sent = m_s32LastTimeStampSent;
    const int received = m_s32LastTimeStampReceived;
    fprintf_ptr(stderr, ">MemoryManager::%s, m_s32LastTimeStampSent=%d, m_s32LastTimeStampReceived=%d\n",
                __FUNCTION__, sent, received);
    if (sent == -1)
        return 0;
    const int blocked = saturatedInt(static_cast<long long>(sent - received) * m_s32PollingPeriodInMs);
    fprintf_ptr(stderr, "<MemoryManager::%s: %d\n", __FUNCTION__, blocked);
    return blocked;
}

void MemoryManager::initializeConnect()
{
    traceThisAndThread(__FUNCTION__, this);
    if (m_periodicCheckTimer) {
        fprintf_ptr(stderr, "m_periodicCheckTimer already initialized!\n");
        return;
    }
    m_periodicCheckTimer = new QTimer(this);
    connect(m_periodicCheckTimer, &QTimer::timeout, this, &MemoryManager::performMemoryCheck);
    m_periodicCheckTimer->start(m_s32PollingPeriodInMs);
}

void MemoryManager::performMemoryCheck()
{
    // Checks never overlap: the timer runs again only once this one is done.
    if (m_periodicCheckTimer)
        m_periodicCheckTimer->stop();

    const int sent = ++m_s32LastTimeStampSent;
    emit ping(sent);
    const int received = m_s32LastTimeStampReceived;
    const int unanswered = sent - received;
    if (received != -1 && unanswered >= 120 && unanswered % 60 == 0)
        qDebug("Warning: m_s32LastTimeStampSent=%d, m_s32LastTimeStampReceived=%d", sent, received);

    const int usable = getUsableMemory(nullptr, nullptr);
    if (!isLow(usable)) {
        restartTimer(m_s32PollingPeriodInMs);
        return;
    }
    if (usable > m_s32DeadlyLowMemoryInKb)
        qDebug("### Low available memory(%d KB), change polling period to 500ms", usable);
    else
        qDebug("### Extremely low memory(%d KB), but OpenBrowser is NOT launched! bypass...", usable);
    restartTimer(kLowMemoryPollingPeriodInMs);
    fprintf_ptr(stderr, " going to emit lowAvailableMemory()\n");
    emit lowAvailableMemory(usable);
}

void MemoryManager::pongHandler(int s32timeStamp)
{
    m_s32LastTimeStampReceived = s32timeStamp;
    if (s32timeStamp == m_s32LastTimeStampSent) {
        m_s32LastTimeStampSent = 0;
        m_s32LastTimeStampReceived = 0;
    }
}

void MemoryManager::restartTimer(int periodInMs)
{
    if (m_periodicCheckTimer)
        m_periodicCheckTimer->start(periodInMs);
}
