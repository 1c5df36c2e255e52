// The launcher's watch over the set's free memory.
//
// A process-wide singleton living in a thread of its own: it polls the kernel's memory tables,
// compares the usable memory with a low and a deadly-low threshold, polls faster while memory is
// low and signals it. It also counts pings the main thread has not answered, and sets the
// process's out-of-memory score at start-up.
#ifndef YVK_MEMORYMANAGER_H
#define YVK_MEMORYMANAGER_H

#include <QObject>
#include <QThread>

#include <atomic>
#include <string>

class QTimer;

class MemoryManager : public QObject
{
    Q_OBJECT

public:
    // The single instance; only the first caller's label is kept.
    static MemoryManager* getInstance(const char* apmAppLabel);

    void setLaunchedFrom(const char* apmAppLabel);
    const char* getLaunchedFrom() const;

    // 0 takes the value from the environment, or the built-in default; each returns 0.
    int setLowMemoryLimit(int s32LowMemoryInMB);
    int setDeadlyLowMemoryLimit(int s32DeadlyLowMemoryInMB);
    int setMemoryPollingPeriod(int s32PeriodInMS);
    int getLowMemoryLimit() const;
    // Whether usable memory (getUsableMemory) is below the low limit; never when the check is
    // off (limit -1) or the memory could not be read (-1).
    bool isLow(int usableKb) const;
    int getDeadlyLowMemoryLimit() const;
    static int getMemoryPollingPeriod();

    // Usable memory in KB (buffers + effective free + cached), or -1 when it cannot be read;
    // never more than the process's memory control group still allows.
    static int getUsableMemory(int* effectiveFree = nullptr, int* cached = nullptr);
    // The same from the texts of "/proc/meminfo" and "/proc/zramstat" (null: the set has none).
    static int usableMemoryOfTables(const std::string& meminfo, const std::string* zramstat,
                                    int* effectiveFree = nullptr, int* cached = nullptr);
    static void adjustOomAdj(int value);

    int getMainWindowBlockedTimeInMs();

signals:
    void lowAvailableMemory(int s32AvailableInKb);
    void ping(int s32timeStamp);

public slots:
    void performMemoryCheck();
    void initializeConnect();
    void pongHandler(int s32timeStamp);

private:
    explicit MemoryManager(const char* apmAppLabel);
    ~MemoryManager() override;
    void restartTimer(int periodInMs);

    char m_szLaunchedFrom[256];
    QThread m_monitorThread;
    int m_s32LowMemoryThresholdInKb;
    int m_s32DeadlyLowMemoryInKb;
    QTimer* m_periodicCheckTimer;

    // Written in the monitor thread, read from any thread.
    static std::atomic<int> m_s32PollingPeriodInMs;
    static std::atomic<int> m_s32LastTimeStampSent;
    static std::atomic<int> m_s32LastTimeStampReceived;
};

#endif
