// Whether a launcher that died of SIGKILL (or of a signal the guard cannot learn) was killed
// for memory: the kernel's count of out-of-memory kills ("oom_kill" in /proc/vmstat) went up
// while it ran, or memory was low when it died (MemAvailable below the guard's low-memory
// mark). The kernel's tables are read through the project's /proc seam.
#ifndef YVK_MEMORYKILLEVIDENCE_H
#define YVK_MEMORYKILLEVIDENCE_H

class MemoryKillEvidence
{
public:
    // lowMemoryKb of zero: memory never counts as low.
    explicit MemoryKillEvidence(long lowMemoryKb)
        : m_lowMemoryKb(lowMemoryKb)
    {
    }

    // Notes the kernel's count when a launcher starts to be guarded.
    void rememberKillCount();
    // The kernel's out-of-memory killer has killed since then (whom, it does not say).
    bool kernelKilledSince() const;
    bool explainsSigkill() const;

    // -1 when the kernel does not count (before Linux 4.13) or the table is unreadable.
    static long kernelKillCount();
    // -1 when unreadable.
    static long availableKb();

private:
    const long m_lowMemoryKb;
    long m_killCountAtStart = -1;
};

#endif
