// The memory monitor against fixture kernel tables.
//
// The monitor is a process-wide singleton: initTestCase creates it (and its polling timer) once
// and records what only the first moments show; every later check runs inside the monitor thread
// through a blocking queued call, with the timer stopped in between, so nothing depends on time.
#include "memory/memorymanager.h"

#include "memory/cgroupmemory.h"
#include "devicepaths/devicepaths.h"
#include "tracesink.h"

#include <QDir>
#include <QMutex>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstdarg>
#include <functional>

namespace {

// Guards both lists below, which the monitor thread and the test thread write to.
QMutex g_captureMutex;
QStringList g_traces;
// Shared by the MessageCapture objects, so two of them alive at once would mix their lines.
QStringList g_messages;

// Takes the place of fprintf behind fprintf_ptr and ignores the stream. Text beyond 511 characters
// is cut, while the return value is still the full length, as vsnprintf reports it. Formatting
// happens before the lock is taken, so the lock covers only the append.
int captureTrace(FILE*, const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    QMutexLocker lock(&g_captureMutex);
    g_traces << QString::fromLocal8Bit(text);
    return length;
}

// Reads and empties the list under one lock, so a line traced meanwhile lands either in this batch
// or in the next and is not lost.
QStringList takeTraces()
{
    QMutexLocker lock(&g_captureMutex);
    return std::exchange(g_traces, {});
}

// Collects the debug lines written while it lives, from any thread.
class MessageCapture
{
public:
    // Starts from an empty list, so lines of an earlier capture do not count in this one.
    MessageCapture()
    {
        QMutexLocker lock(&g_captureMutex);
        g_messages.clear();
        m_previous = qInstallMessageHandler(&MessageCapture::collect);
    }
    // Puts back the handler found at construction, so nested captures must end in the reverse
    // order of their creation.
    ~MessageCapture() { qInstallMessageHandler(m_previous); }

    QStringList messages() const
    {
        QMutexLocker lock(&g_captureMutex);
        return g_messages;
    }

private:
    // Keeps debug lines only; other types are dropped and not passed on to the previous handler.
    static void collect(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type != QtDebugMsg)
            return;
        QMutexLocker lock(&g_captureMutex);
        g_messages << text;
    }

    QtMessageHandler m_previous;
};

// Unset before the monitor is created and after each test, so neither the caller's shell nor an
// earlier row can shift a default.
const char* const kEnvironmentVariables[] = {"OB_LOW_MEM_IN_MB", "OB_DEADLY_LOW_MEM_IN_MB",
                                             "OB_MEM_POLLING_IN_MS"};

// Values are in kB. Without swap the usable memory is the sum of the three arguments: 20000, 3000
// and 7000 give 30000.
QByteArray memInfo(int memFree, int buffers, int cached, const QByteArray& rest = {})
{
    return QByteArray("MemTotal:        1000000 kB\n")
        + "MemFree:         " + QByteArray::number(memFree) + " kB\n"
        + "Buffers:         " + QByteArray::number(buffers) + " kB\n"
        + "Cached:          " + QByteArray::number(cached) + " kB\n" + rest;
}

// The part of the table after "Cached:", with a line without unit before the swap lines.
QByteArray swapLines(int swapFree)
{
    // SwapTotal stays at 80000 whatever the argument; one row passes a far larger SwapFree, and
    // its expected result is not limited by the total.
    return QByteArray("SwapCached:            0 kB\nActive:           123456 kB\nHugePages_Total:       0\n"
                      "SwapTotal:        80000 kB\nSwapFree:         ")
        + QByteArray::number(swapFree) + " kB\nDirty:                 4 kB\n";
}

QByteArray fillerLines(int count)
{
    QByteArray lines;
    for (int i = 0; i < count; ++i)
        lines += "notify_free_" + QByteArray::number(i) + ": 0\n";
    return lines;
}

QByteArray zramStat(const QByteArray& comprSizeLine, const QByteArray& pagesStoredLine,
                    const QByteArray& firstLines = fillerLines(10))
{
    return firstLines + comprSizeLine + "\n" + fillerLines(7) + pagesStoredLine + "\n";
}

QByteArray zramStat(int comprSize, int pagesStored)
{
    return zramStat("compr_size: " + QByteArray::number(comprSize),
                    "pages_stored: " + QByteArray::number(pagesStored));
}

} // namespace

// Most tests follow one path: write the tables below m_root, set limits inside the monitor thread,
// trigger a check or a reading, and compare what came out. Qt Test runs the slots in the order
// declared, and cleanup() brings the shared monitor back to its defaults after each row.
class TestMemoryManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void firstInstanceIsTheOnlyOne();
    void initializeConnectStartsOneTimer();
    void setLaunchedFromBoundsTheLabel();
    void thresholds_data();
    void thresholds();
    void usableMemory_data();
    void usableMemory();
    void usableMemoryCountsAgainstTheGroupLimit_data();
    void usableMemoryCountsAgainstTheGroupLimit();
    void memoryCheck_data();
    void memoryCheck();
    void watchdogCountsUnansweredPings();
    void adjustOomAdj_data();
    void adjustOomAdj();

private:
    // What one memory check did: the values it signalled, the timer's interval and state
    // afterwards, and the debug lines it wrote.
    struct CheckOutcome {
        QList<int> lowSignals;
        int interval = 0;
        bool timerActive = false;
        QStringList messages;
    };

    void inMonitorThread(const std::function<void()>& work);
    CheckOutcome runCheck();
    // Found as a child of the manager, so this is null until initializeConnect() has run in the
    // monitor thread.
    QTimer* pollingTimer() const { return m_manager->findChild<QTimer*>(); }
    QString procFile(const QString& name) const { return m_root.path() + "/proc/" + name; }
    void writeTable(const QString& name, const QByteArray& content);
    void removeTable(const QString& name);

    QTemporaryDir m_root;
    // The process-wide instance, fetched once and not owned by this class.
    MemoryManager* m_manager = nullptr;

    // What only the first moments of the process show.
    QStringList m_constructionTraces;
    // These defaults are read before a setter is called, as the setters would overwrite them.
    int m_defaultLow = 0;
    int m_defaultDeadly = 0;
    int m_defaultPeriod = 0;
    // Starts at -1, so that the 0 checked later must have been read from the monitor.
    int m_blockedBeforeFirstPing = -1;
    QStringList m_initializeTraces;
    int m_timerCount = 0;
    int m_initialInterval = 0;
    bool m_timerStarted = false;
};

// The caller sleeps until the work is done, so lambdas may capture locals by reference. Called
// from the monitor thread itself it would deadlock. The work must not use QCOMPARE to end a test,
// since that returns from the lambda only; results are carried out and compared afterwards.
void TestMemoryManager::inMonitorThread(const std::function<void()>& work)
{
    QMetaObject::invokeMethod(m_manager, work, Qt::BlockingQueuedConnection);
}

// Triggers exactly one check by hand and gathers its effects; callers set the tables and limits
// beforehand.
TestMemoryManager::CheckOutcome TestMemoryManager::runCheck()
{
    CheckOutcome outcome;
    MessageCapture capture;
    inMonitorThread([&] {
        QTimer* timer = pollingTimer();
        // No row expects 12345, so the interval seen after the check must have been set by the
        // check.
        timer->setInterval(12345);
        // A direct connection runs the lambda inside the emit, so the list is complete when
        // performMemoryCheck() returns.
        const auto connection = connect(m_manager, &MemoryManager::lowAvailableMemory, m_manager,
                                        [&](int available) { outcome.lowSignals << available; },
                                        Qt::DirectConnection);
        m_manager->performMemoryCheck();
        // The lambda refers to a local of this function and must not outlive it.
        disconnect(connection);
        outcome.interval = timer->interval();
        // The timer is stopped between tests, and setInterval() does not start a stopped timer, so
        // an active one shows that the check started it.
        outcome.timerActive = timer->isActive();
        // Stopped within the same call, so no timed check can slip in before the next test.
        timer->stop();
    });
    outcome.messages = capture.messages();
    return outcome;
}

void TestMemoryManager::writeTable(const QString& name, const QByteArray& content)
{
    // Replaced in one step, so a reader never sees half a table.
    QSaveFile file(procFile(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Only commit() moves the new text over the old table; without it QSaveFile discards what was
    // written.
    QVERIFY(file.commit());
}

// The result is ignored, since the table may already be gone: cleanup() removes zramstat after
// each test, present or not.
void TestMemoryManager::removeTable(const QString& name)
{
    QFile::remove(procFile(name));
}

// Order matters: the fixture root, the table, the cleared environment and the trace hook must be
// in place before getInstance() creates the monitor, whose construction is itself traced and
// checked.
void TestMemoryManager::initTestCase()
{
    QVERIFY(m_root.isValid());
    QVERIFY(QDir(m_root.path()).mkpath("proc/self"));
    yvk::setProcRootForTests(m_root.path().toStdString());
    // 500000 kB is far above the default low limit of 40960, so a check run by the timer finds
    // nothing to report.
    writeTable("meminfo", memInfo(500000, 0, 0));
    for (const char* variable : kEnvironmentVariables)
        qunsetenv(variable);
    fprintf_ptr = captureTrace;

    m_manager = MemoryManager::getInstance("YVK");
    m_constructionTraces = takeTraces();
    m_defaultLow = m_manager->getLowMemoryLimit();
    m_defaultDeadly = m_manager->getDeadlyLowMemoryLimit();
    m_defaultPeriod = MemoryManager::getMemoryPollingPeriod();
    m_blockedBeforeFirstPing = m_manager->getMainWindowBlockedTimeInMs();

    // Posted twice on purpose: the first call creates the timer and the second must find it.
    // Events for one thread keep their order, so the blocking call below runs after both.
    QMetaObject::invokeMethod(m_manager, "initializeConnect", Qt::QueuedConnection);
    QMetaObject::invokeMethod(m_manager, "initializeConnect", Qt::QueuedConnection);
    inMonitorThread([this] {
        m_timerCount = m_manager->findChildren<QTimer*>().size();
        m_initialInterval = pollingTimer() ? pollingTimer()->interval() : 0;
        m_timerStarted = pollingTimer() && pollingTimer()->isActive();
        // Stopped once its state is recorded; from here on the tests trigger their own checks.
        if (pollingTimer())
            pollingTimer()->stop();
    });
    m_initializeTraces = takeTraces();
    // Later helpers use the timer without a null check. A failure here makes Qt Test leave out the
    // test functions.
    QVERIFY(pollingTimer());
}

// Runs after failed rows too. The environment is cleared first because an argument of 0 makes a
// setter look there before it takes its default; the other way round, a row's variable would
// stick.
void TestMemoryManager::cleanup()
{
    for (const char* variable : kEnvironmentVariables)
        qunsetenv(variable);
    inMonitorThread([this] {
        m_manager->setLowMemoryLimit(0);
        m_manager->setDeadlyLowMemoryLimit(0);
        m_manager->setMemoryPollingPeriod(0);
        // Needed above all after initializeConnectStartsOneTimer(), which leaves the timer running
        // every 20 ms.
        pollingTimer()->stop();
    });
    writeTable("meminfo", memInfo(500000, 0, 0));
    removeTable("zramstat");
}

// The name given to a second getInstance() call is ignored: same object, same label.
void TestMemoryManager::firstInstanceIsTheOnlyOne()
{
    QCOMPARE(m_manager->getLaunchedFrom(), "YVK");
    QCOMPARE(MemoryManager::getInstance("Other"), m_manager);
    QCOMPARE(m_manager->getLaunchedFrom(), "YVK");

    // inMonitorThread() relies on both facts: in the same thread its blocking call would deadlock,
    // and in a stopped one it would not return.
    QVERIFY(m_manager->thread() != QThread::currentThread());
    QVERIFY(m_manager->thread()->isRunning());

    // The limits are held in KB and the period in ms: 40 MB is 40960 KB, 16 MB is 16384 KB.
    QCOMPARE(m_defaultLow, 40960);
    QCOMPARE(m_defaultDeadly, 16384);
    QCOMPARE(m_defaultPeriod, 500);
    QCOMPARE(m_blockedBeforeFirstPing, 0);

    // The first two lines have fixed places; the constructor's closing line is looked up by
    // content, as others may come before it.
    QVERIFY(m_constructionTraces.size() >= 3);
    QCOMPARE(m_constructionTraces.first(), "><MemoryManager::getInstance\n");
    QVERIFY2(QRegularExpression("^>MemoryManager::MemoryManager, this=0x[0-9a-f]{8,}, tId=0x[0-9a-f]{8,}\n$")
                 .match(m_constructionTraces.at(1)).hasMatch(),
             qPrintable(m_constructionTraces.at(1)));
    QVERIFY(m_constructionTraces.contains("<MemoryManager::MemoryManager\n"));
}

void TestMemoryManager::initializeConnectStartsOneTimer()
{
    QCOMPARE(m_timerCount, 1);
    QVERIFY(m_timerStarted);
    QCOMPARE(m_initialInterval, 500);
    // Two calls and one such line: only the second call met an existing timer.
    QCOMPARE(m_initializeTraces.count("m_periodicCheckTimer already initialized!\n"), 1);

    // The timer, once running, drives check after check.
    int pings = 0;
    // Lives in the test thread, so pings arrive there as queued events and the counter needs no
    // lock. Declared after the counter, it is destroyed first, which ends the connection while the
    // counter still exists.
    QObject receiver;
    connect(m_manager, &MemoryManager::ping, &receiver, [&pings] { ++pings; });
    inMonitorThread([this] {
        // The check sets the timer's interval from the period, so start(20) alone would hold only
        // until the first check.
        m_manager->setMemoryPollingPeriod(20);
        pollingTimer()->start(20);
    });
    // Three pings show that the timer goes on after a check. The wait processes events, which
    // delivers the queued pings; 20 seconds is only the upper bound.
    QTRY_VERIFY_WITH_TIMEOUT(pings >= 3, 20000);
}

// A null label changes nothing, and a long one is cut to 255 characters.
void TestMemoryManager::setLaunchedFromBoundsTheLabel()
{
    m_manager->setLaunchedFrom(nullptr);
    QCOMPARE(m_manager->getLaunchedFrom(), "YVK");

    const QByteArray longLabel(300, 'x');
    m_manager->setLaunchedFrom(longLabel.constData());
    QCOMPARE(QByteArray(m_manager->getLaunchedFrom()), longLabel.left(255));

    // The label belongs to the shared monitor and cleanup() does not reset it, so it is put back
    // here.
    m_manager->setLaunchedFrom("YVK");
}

// A non-zero argument comes first, then the environment, then the default. A variable that is 0 or
// not a number counts as not set.
void TestMemoryManager::thresholds_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("argument");
    QTest::addColumn<QByteArray>("environment"); // null: unset
    QTest::addColumn<int>("expected");

    QTest::newRow("low: argument in MB") << "low" << 50 << QByteArray() << 51200;
    QTest::newRow("low: argument beats environment") << "low" << 50 << QByteArray("10") << 51200;
    QTest::newRow("low: environment") << "low" << 0 << QByteArray("10") << 10240;
    QTest::newRow("low: default") << "low" << 0 << QByteArray() << 40960;
    QTest::newRow("low: environment 0") << "low" << 0 << QByteArray("0") << 40960;
    QTest::newRow("low: environment not a number") << "low" << 0 << QByteArray("plenty") << 40960;
    // -1 is taken as it stands and not multiplied by 1024.
    QTest::newRow("low: environment -1 disables") << "low" << 0 << QByteArray("-1") << -1;
    QTest::newRow("low: argument -1 disables") << "low" << -1 << QByteArray("10") << -1;
    // 3000000 * 1024 is 3072000000, beyond the 2147483647 an int can hold, so the limit stops at
    // INT_MAX.
    QTest::newRow("low: huge argument saturates") << "low" << 3000000 << QByteArray() << INT_MAX;
    QTest::newRow("deadly: argument in MB") << "deadly" << 2 << QByteArray() << 2048;
    QTest::newRow("deadly: environment") << "deadly" << 0 << QByteArray("8") << 8192;
    QTest::newRow("deadly: default") << "deadly" << 0 << QByteArray() << 16384;
    QTest::newRow("deadly: environment -1 removes the level") << "deadly" << 0 << QByteArray("-1") << -1;
    QTest::newRow("period: argument") << "period" << 750 << QByteArray("2000") << 750;
    QTest::newRow("period: environment") << "period" << 0 << QByteArray("2000") << 2000;
    QTest::newRow("period: default") << "period" << 0 << QByteArray() << 500;
    // A negative period goes straight to the default of 500; the 2000 in the environment is not
    // consulted.
    QTest::newRow("period: negative argument") << "period" << -5 << QByteArray("2000") << 500;
    // Unlike the two limits, the period cannot be switched off with -1.
    QTest::newRow("period: negative environment") << "period" << 0 << QByteArray("-1") << 500;
    QTest::newRow("period: environment not a number") << "period" << 0 << QByteArray("x") << 500;
}

void TestMemoryManager::thresholds()
{
    QFETCH(QString, setting);
    QFETCH(int, argument);
    QFETCH(QByteArray, environment);
    QFETCH(int, expected);

    const QHash<QString, const char*> variables = {
        {"low", "OB_LOW_MEM_IN_MB"}, {"deadly", "OB_DEADLY_LOW_MEM_IN_MB"}, {"period", "OB_MEM_POLLING_IN_MS"}};
    if (!environment.isNull())
        qputenv(variables.value(setting), environment);

    // No row expects -2, so a 0 afterwards must come from the setter.
    int result = -2;
    int actual = 0;
    // Drops earlier lines, so that the two counted below belong to this one setter call.
    takeTraces();
    inMonitorThread([&] {
        if (setting == "low") {
            result = m_manager->setLowMemoryLimit(argument);
            actual = m_manager->getLowMemoryLimit();
        } else if (setting == "deadly") {
            result = m_manager->setDeadlyLowMemoryLimit(argument);
            actual = m_manager->getDeadlyLowMemoryLimit();
        } else {
            result = m_manager->setMemoryPollingPeriod(argument);
            actual = MemoryManager::getMemoryPollingPeriod();
        }
    });
    // The setters return 0 in each row, also where the value was replaced or capped.
    QCOMPARE(result, 0);
    QCOMPARE(actual, expected);

    // The input with the variable's value as read, then the outcome.
    const QStringList traces = takeTraces();
    QCOMPARE(traces.size(), 2);
    // toInt() gives 0 for text such as "plenty", which is also what the monitor traces for it.
    const QString read = QString::number(environment.isNull() ? 0 : environment.toInt());
    // For argument 50 with the variable at 10, the line ends in "=50, OB_LOW_MEM_IN_MB=10".
    QVERIFY2(traces.at(0).endsWith(QString("=%1, %2=%3\n").arg(argument).arg(variables.value(setting), read)),
             qPrintable(traces.at(0)));
    QVERIFY2(traces.at(1).endsWith(QString("=%1\n").arg(expected)), qPrintable(traces.at(1)));
}

void TestMemoryManager::usableMemory_data()
{
    QTest::addColumn<QByteArray>("meminfo"); // null: no such table
    QTest::addColumn<QByteArray>("zramstat"); // null: no such table
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("expectedEffectiveFree");
    QTest::addColumn<int>("expectedCached");
    QTest::addColumn<QStringList>("expectedMessages");

    // 20000 + 3000 + 7000 gives 30000 kB before swap is counted; 40000 kB of swap are free.
    const QByteArray withSwap = memInfo(20000, 3000, 7000, swapLines(40000));
    const QString zramFormat = "Unexpected fscanf() result. Please check /proc/zramstat format, ret = %1";

    QTest::newRow("no compressed swap") << withSwap << QByteArray() << 30000 << 20000 << 7000 << QStringList();
    // Four pages of 4096 bytes are stored in 4096 bytes, so filling swap saves three quarters of
    // it: 40000 * 3/4 = 30000. That is added to the free memory, 20000 + 30000 = 50000, and with
    // buffers and cache the total is 60000.
    QTest::newRow("4:1 compressed swap counts three quarters")
        << withSwap << zramStat(4096, 4) << 60000 << 50000 << 7000 << QStringList();
    // With no stored pages there is no ratio to work out, so free swap adds nothing.
    QTest::newRow("compressed swap idle") << withSwap << zramStat(0, 0) << 30000 << 20000 << 7000 << QStringList();
    QTest::newRow("no SwapFree line") << memInfo(20000, 3000, 7000) << zramStat(4096, 4) << 30000 << 20000 << 7000
                                      << QStringList();
    // 1000000 pages are 4096000000 bytes, too many for 32 bits. Stored in 2000000000 bytes they
    // save 51.171875 percent, and that share of the free swap is 1023437500 kB; adding 20000 gives
    // the effective free value.
    QTest::newRow("product beyond 32 bits")
        << memInfo(20000, 3000, 7000, swapLines(2000000000)) << zramStat(2000000000, 1000000) << 1023467500
        << 1023457500 << 7000 << QStringList();
    // Five lines end before either value is reached, so both reads report -1 and swap is left out.
    QTest::newRow("zramstat cut short")
        << withSwap << fillerLines(5) << 30000 << 20000 << 7000 << QStringList{zramFormat.arg(-1), zramFormat.arg(-1)};
    // The read that meets "lots" reports 0, and the swap share is dropped as a whole although the
    // page count is valid.
    QTest::newRow("zramstat value not a number")
        << withSwap << zramStat("compr_size: lots", "pages_stored: 4") << 30000 << 20000 << 7000
        << QStringList{zramFormat.arg(0)};
    // Buffers has no value and counts as 0, while Cached counts without its unit: 20000 + 7000 +
    // 30000 of swap = 57000. The malformed lines bring one message, not one each.
    QTest::newRow("malformed meminfo lines")
        << QByteArray("MemTotal: lots kB\nMemFree: 20000 kB\nBuffers kB\nCached: 7000\n") + swapLines(40000)
        << zramStat(4096, 4) << 57000 << 50000 << 7000
        << QStringList{"Unexpected fscanf() result. Please check /proc/meminfo format"};
    // Tokens of 300, 500 and 1000 characters must not shift the reader by a line; the result
    // equals that of the 4:1 row.
    QTest::newRow("over-long tokens keep the lines in step")
        << "MemTotal: 1000000 " + QByteArray(300, 'k') + "\nMemFree: 20000 kB\nBuffers: 3000 kB\nCached: 7000 kB\n"
               + QByteArray(500, 'X') + " 1 kB\n" + swapLines(40000)
        << zramStat("compr_size: 4096", "pages_stored: 4", fillerLines(3) + QByteArray(1000, 'z') + "\n" + fillerLines(6))
        << 60000 << 50000 << 7000 << QStringList();
    // The extra line stands between MemFree and Buffers, so the values must be found by name. Its
    // 90000 is not used.
    QTest::newRow("newer kernel's MemAvailable line")
        << QByteArray("MemTotal: 1000000 kB\nMemFree: 20000 kB\nMemAvailable: 90000 kB\nBuffers: 3000 kB\n"
                      "Cached: 7000 kB\n")
               + swapLines(40000)
        << zramStat(4096, 4) << 60000 << 50000 << 7000 << QStringList();
    // A failed reading returns -1 and leaves both outputs as the caller set them.
    QTest::newRow("no meminfo") << QByteArray() << zramStat(4096, 4) << -1 << -7 << -7
                                << QStringList{"fopen(/proc/meminfo) failed!"};
}

void TestMemoryManager::usableMemory()
{
    QFETCH(QByteArray, meminfo);
    QFETCH(QByteArray, zramstat);
    QFETCH(int, expected);
    QFETCH(int, expectedEffectiveFree);
    QFETCH(int, expectedCached);
    QFETCH(QStringList, expectedMessages);

    meminfo.isNull() ? removeTable("meminfo") : writeTable("meminfo", meminfo);
    zramstat.isNull() ? removeTable("zramstat") : writeTable("zramstat", zramstat);

    int effectiveFree = -7; // what an untouched output keeps
    int cached = -7;
    MessageCapture capture;
    // Static, so it runs in the test thread without going through the monitor.
    QCOMPARE(MemoryManager::getUsableMemory(&effectiveFree, &cached), expected);
    QCOMPARE(effectiveFree, expectedEffectiveFree);
    QCOMPARE(cached, expectedCached);
    QCOMPARE(capture.messages(), expectedMessages);

    // The tables' texts give what their files give.
    if (meminfo.isNull())
        return;
    const std::string zramText = zramstat.toStdString();
    int effectiveFreeOfText = -7;
    int cachedOfText = -7;
    // A null pointer stands for an absent zramstat; an absent meminfo has no such form, hence the
    // return above.
    QCOMPARE(MemoryManager::usableMemoryOfTables(meminfo.toStdString(), zramstat.isNull() ? nullptr : &zramText,
                                                 &effectiveFreeOfText, &cachedOfText),
             expected);
    QCOMPARE(effectiveFreeOfText, expectedEffectiveFree);
    QCOMPARE(cachedOfText, expectedCached);
}

void TestMemoryManager::usableMemoryCountsAgainstTheGroupLimit_data()
{
    // "/proc/self/cgroup", then the group files as "path|content" below the hierarchies' root.
    QTest::addColumn<QByteArray>("membership");
    QTest::addColumn<QStringList>("groupFiles");
    QTest::addColumn<int>("expected");

    // What the machine's own table allows, in kB. A group can only lower it: the result is the
    // smallest of this and each group's limit less its use.
    const int machine = 500000;
    const QString v2 = "svc/launcher/";
    QTest::newRow("no membership table") << QByteArray() << QStringList() << machine;
    // The limit is 102400 kB and 51200 are used, of which 10240 are inactive file pages and count
    // as free again: 61440 remain.
    QTest::newRow("unified group with a limit, inactive files reclaimable")
        << QByteArray("0::/svc/launcher\n")
        << QStringList{v2 + "memory.max|104857600\n", v2 + "memory.current|52428800\n",
                       v2 + "memory.stat|anon 1\nfile 3\ninactive_file 10485760\nactive_file 9\n"}
        << 102400 - (51200 - 10240);
    // "max" sets no limit, so the parent decides: 204800 - 153600 = 51200.
    QTest::newRow("own group unlimited, the parent's limit counts")
        << QByteArray("0::/svc/launcher\n")
        << QStringList{v2 + "memory.max|max\n", v2 + "memory.current|1048576\n", "svc/memory.max|209715200\n",
                       "svc/memory.current|157286400\n"}
        << 204800 - 153600;
    // The own group would leave 102400 kB, its parent only 20480 - 10240 = 10240, and the smaller
    // one wins.
    QTest::newRow("a tight group above a loose one")
        << QByteArray("0::/svc/launcher\n")
        << QStringList{v2 + "memory.max|104857600\n", v2 + "memory.current|0\n", "svc/memory.max|20971520\n",
                       "svc/memory.current|10485760\n"}
        << 10240;
    // With an older controller listed as well, the unified files are found below "unified/".
    QTest::newRow("unified hierarchy beside the older ones")
        << QByteArray("4:memory:/\n0::/tv\n")
        << QStringList{"unified/tv/memory.max|20971520\n", "unified/tv/memory.current|0\n"} << 20480;
    QTest::newRow("older memory controller")
        << QByteArray("5:cpu,cpuacct:/\n4:memory:/tv\n1:name=systemd:/tv\n")
        << QStringList{"memory/tv/memory.limit_in_bytes|314572800\n", "memory/tv/memory.usage_in_bytes|104857600\n",
                       "memory/tv/memory.stat|cache 5\ntotal_inactive_file 0\n"}
        << 204800;
    // The controller is recognised inside the list "cpu,memory", while its files still lie below
    // "memory/".
    QTest::newRow("older controller shared with another")
        << QByteArray("3:cpu,memory:/tv\n")
        << QStringList{"memory/tv/memory.limit_in_bytes|31457280\n", "memory/tv/memory.usage_in_bytes|0\n"} << 30720;
    QTest::newRow("older controller's no-limit value")
        << QByteArray("4:memory:/tv\n")
        << QStringList{"memory/tv/memory.limit_in_bytes|9223372036854771712\n",
                       "memory/tv/memory.usage_in_bytes|104857600\n"}
        << machine;
    // 1024 - 2048 would be negative, and the result stops at 0.
    QTest::newRow("over its limit") << QByteArray("0::/tv\n")
                                    << QStringList{"tv/memory.max|1048576\n", "tv/memory.current|2097152\n"} << 0;
    QTest::newRow("a limit above the machine's memory") << QByteArray("0::/tv\n")
        << QStringList{"tv/memory.max|107374182400\n", "tv/memory.current|0\n"} << machine;
    // Lines without a usable path are skipped. The valid last group has a limit of -5, which
    // counts as none, so the machine's figure stands.
    QTest::newRow("malformed membership and files")
        << QByteArray("garbage\n::\n0::relative\n0::/tv\n4:memory\n")
        << QStringList{"tv/memory.max|-5\n", "tv/memory.current|x\n"} << machine;
}

void TestMemoryManager::usableMemoryCountsAgainstTheGroupLimit()
{
    QFETCH(QByteArray, membership);
    QFETCH(QStringList, groupFiles);
    QFETCH(int, expected);

    QTemporaryDir groups;
    QVERIFY(groups.isValid());
    CgroupMemory::setRootForTests(groups.path().toStdString());
    for (const QString& entry : groupFiles) {
        // Text before the first bar is the path, and what follows it is the content.
        const QString path = groups.path() + "/" + entry.section('|', 0, 0);
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        // Local to the loop, so each file is closed and its text flushed before the reading below.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(entry.section('|', 1).toUtf8());
    }
    writeTable("meminfo", memInfo(500000, 0, 0));
    membership.isNull() ? removeTable("self/cgroup") : writeTable("self/cgroup", membership);

    QCOMPARE(MemoryManager::getUsableMemory(), expected);
    removeTable("self/cgroup");
    // cleanup() does not cover the group root or the membership table, so both are reset here.
    CgroupMemory::setRootForTests("/sys/fs/cgroup");
}

// Low means strictly below the low limit, extremely low means at or below the deadly one. Both
// signal and shorten the period to 500 ms; only the message differs.
void TestMemoryManager::memoryCheck_data()
{
    QTest::addColumn<int>("lowInMb");
    QTest::addColumn<int>("deadlyInMb");
    QTest::addColumn<int>("usable"); // -1: no meminfo
    QTest::addColumn<bool>("signalled");
    QTest::addColumn<int>("expectedInterval");
    QTest::addColumn<QString>("expectedMessage");

    const QString low = "### Low available memory(%1 KB), change polling period to 500ms";
    const QString extreme = "### Extremely low memory(%1 KB), but OpenBrowser is NOT launched! bypass...";

    // With OB_MEM_POLLING_IN_MS=2000: 40 MB = 40960 KB, 16 MB = 16384 KB.
    QTest::newRow("plenty") << 40 << 16 << 50000 << false << 2000 << QString();
    QTest::newRow("equal to low is not low") << 40 << 16 << 40960 << false << 2000 << QString();
    QTest::newRow("just below low") << 40 << 16 << 40959 << true << 500 << low.arg(40959);
    QTest::newRow("just above deadly") << 40 << 16 << 16385 << true << 500 << low.arg(16385);
    QTest::newRow("equal to deadly is extremely low") << 40 << 16 << 16384 << true << 500 << extreme.arg(16384);
    QTest::newRow("far below deadly") << 40 << 16 << 100 << true << 500 << extreme.arg(100);
    // Switching off the low check silences the deadly level too: 100 kB lies far below 16384, yet
    // nothing is signalled.
    QTest::newRow("low check disabled") << -1 << 16 << 100 << false << 2000 << QString();
    // Without a deadly level even 100 kB is reported as plain low memory.
    QTest::newRow("no deadly level") << 40 << -1 << 100 << true << 500 << low.arg(100);
    // The -1 of a failed reading must not be taken for a very small amount of memory.
    QTest::newRow("no meminfo") << 40 << 16 << -1 << false << 2000 << "fopen(/proc/meminfo) failed!";
}

void TestMemoryManager::memoryCheck()
{
    QFETCH(int, lowInMb);
    QFETCH(int, deadlyInMb);
    QFETCH(int, usable);
    QFETCH(bool, signalled);
    QFETCH(int, expectedInterval);
    QFETCH(QString, expectedMessage);

    usable == -1 ? removeTable("meminfo") : writeTable("meminfo", memInfo(usable, 0, 0));
    // A normal period of 2000 can be told from the 500 of a low-memory check; the default is 500
    // itself and would hide the change.
    qputenv("OB_MEM_POLLING_IN_MS", "2000");
    inMonitorThread([&] {
        m_manager->setLowMemoryLimit(lowInMb);
        m_manager->setDeadlyLowMemoryLimit(deadlyInMb);
        m_manager->setMemoryPollingPeriod(0);
    });

    // Drops the lines traced by the three setters, so that the search below sees only the check.
    takeTraces();
    const CheckOutcome outcome = runCheck();
    // The signal carries the usable memory in KB and is emitted once per check.
    QCOMPARE(outcome.lowSignals, signalled ? QList<int>{usable} : QList<int>());
    QVERIFY(outcome.timerActive);
    QCOMPARE(outcome.interval, expectedInterval);
    QCOMPARE(outcome.messages, expectedMessage.isEmpty() ? QStringList() : QStringList{expectedMessage});
    QCOMPARE(takeTraces().contains(" going to emit lowAvailableMemory()\n"), signalled);
}

// Each check sends a ping with a rising stamp, and the blocked time is the number of stamps not
// yet answered times the polling period. The whole sequence runs in one call, so no timed check
// can add a stamp of its own.
void TestMemoryManager::watchdogCountsUnansweredPings()
{
    QList<int> blocked;
    QList<int> stamps;
    MessageCapture capture;
    inMonitorThread([&] {
        m_manager->setMemoryPollingPeriod(2000);
        // Direct, so the stamp is in the list before performMemoryCheck() returns and last() has
        // something to give.
        const auto connection = connect(m_manager, &MemoryManager::ping, m_manager,
                                        [&](int stamp) { stamps << stamp; }, Qt::DirectConnection);
        m_manager->performMemoryCheck();
        m_manager->pongHandler(stamps.last()); // answered in time: both counters start again
        blocked << m_manager->getMainWindowBlockedTimeInMs();
        // Two checks without an answer: 2 * 2000 = 4000 ms.
        m_manager->performMemoryCheck();
        m_manager->performMemoryCheck();
        blocked << m_manager->getMainWindowBlockedTimeInMs();
        // Stamp 2 is still open after this: (2 - 1) * 2000 = 2000 ms.
        m_manager->pongHandler(1); // a late answer
        blocked << m_manager->getMainWindowBlockedTimeInMs();
        // Now nothing is open, so the counters start again and the loop sends stamps 1 to 180.
        m_manager->pongHandler(2);
        for (int i = 0; i < 180; ++i)
            m_manager->performMemoryCheck();
        disconnect(connection);
        pollingTimer()->stop();
    });
    QCOMPARE(blocked, (QList<int>{0, 4000, 2000}));
    // The first stamp is skipped, as its value depends on the checks earlier tests left
    // unanswered.
    QCOMPARE(stamps.mid(1, 3), (QList<int>{1, 2, 1}));
    // The unanswered run warns at stamps 120 and 180, and not yet at 60.
    QCOMPARE(capture.messages(),
             (QStringList{"Warning: m_s32LastTimeStampSent=120, m_s32LastTimeStampReceived=0",
                          "Warning: m_s32LastTimeStampSent=180, m_s32LastTimeStampReceived=0"}));
}

// The newer table takes value * 1000 / 15 and the older one the value itself. The older one is
// written only if the newer cannot be opened. A null expectation marks a table that is not
// compared.
void TestMemoryManager::adjustOomAdj_data()
{
    QTest::addColumn<bool>("scoreTableOpens");
    QTest::addColumn<bool>("oldTableOpens");
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("expectedScore");
    QTest::addColumn<QByteArray>("expectedOld");
    QTest::addColumn<bool>("failureReported");

    QTest::newRow("most likely victim") << true << true << 15 << QByteArray("1000") << QByteArray("0") << false;
    // 7 * 1000 / 15 is 466.67, cut to 466.
    QTest::newRow("scaled by integer division") << true << true << 7 << QByteArray("466") << QByteArray("0") << false;
    QTest::newRow("older kernel") << false << true << 15 << QByteArray() << QByteArray("15") << false;
    QTest::newRow("neither table") << false << false << 15 << QByteArray() << QByteArray() << true;
}

void TestMemoryManager::adjustOomAdj()
{
    QFETCH(bool, scoreTableOpens);
    QFETCH(bool, oldTableOpens);
    QFETCH(int, value);
    QFETCH(QByteArray, expectedScore);
    QFETCH(QByteArray, expectedOld);
    QFETCH(bool, failureReported);

    // A directory in a table's place cannot be opened for writing, not even by root.
    QDir self(m_root.path() + "/proc/self");
    // Clears the files and directories of the previous row, which would otherwise occupy the same
    // names.
    QVERIFY(self.removeRecursively());
    QVERIFY(self.mkpath("."));
    // Returns whether the fixture could be set up. An openable table starts with "0", so one that
    // was left alone can be told from one that was written.
    const auto prepare = [&self](const QString& name, bool opens) {
        if (!opens)
            return self.mkdir(name);
        QFile file(self.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write("0") == 1;
    };
    QVERIFY(prepare("oom_score_adj", scoreTableOpens));
    QVERIFY(prepare("oom_adj", oldTableOpens));

    MessageCapture capture;
    MemoryManager::adjustOomAdj(value);

    const auto contents = [&self](const QString& name) {
        QFile file(self.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    if (!expectedScore.isNull())
        QCOMPARE(contents("oom_score_adj"), expectedScore);
    if (!expectedOld.isNull())
        QCOMPARE(contents("oom_adj"), expectedOld);
    const QStringList messages = capture.messages();
    QCOMPARE(messages.size(), failureReported ? 1 : 0);
    // The bracketed number is not fixed, so the line is matched by pattern.
    if (failureReported)
        QVERIFY2(QRegularExpression("^in MemoryManager::adjustOomAdj\\[ *\\d+\\], failed to set oom_score_adj and oom_adj!$")
                     .match(messages.first()).hasMatch(),
                 qPrintable(messages.first()));
}

// No GUI is needed, but the core application is: its event loop delivers the queued pings to the
// test thread.
QTEST_GUILESS_MAIN(TestMemoryManager)
#include "tst_memorymanager.moc"
