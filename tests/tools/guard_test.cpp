// The guard's decisions: when a death restores, starts afresh or starts nothing, which
// settings it takes from its environment, and whose events it takes.
#include "guard/crashloopbreaker.h"
#include "guard/guardcheckpoint.h"
#include "guard/guardeventsocket.h"
#include "guard/guardsettings.h"
#include "guard/launcherdeath.h"
#include "guard/livenesswatch.h"
#include "guard/memorykillevidence.h"
#include "guard/restoreprobation.h"
#include "runtimedirfixture.h"

#include "apm/apmpostedeventprotocol.h"
#include "devicepaths/devicepaths.h"
#include "ipc/ipcaddress.h"
#include "ipc/ipcchannel.h"
#include "ipc/ipcreply.h"
#include "ipc/ipcrequest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
using std::chrono::seconds;
using Clock = CrashLoopBreaker::Clock;

// One scenario: a breaker built from limit and windowSeconds is told of the deaths in order, and
// decision i is compared with expected[i]. Both lists must have the same length, since the loop
// runs over the deaths and indexes expected without a check.
struct DeathCase
{
    const char* what;
    int limit;
    int windowSeconds;
    std::vector<int> deathsAtSeconds;
    std::vector<RestartDecision> expected;
};

constexpr RestartDecision R = RestartDecision::Restore;
constexpr RestartDecision P = RestartDecision::StartWithoutRestore;
constexpr RestartDecision G = RestartDecision::GiveUp;
} // namespace

TEST(CrashLoopBreaker, DecidesFromTheDeathsWithinTheWindow)
{
    // The expected values follow the number of deaths still in the window, the new one included:
    // below the limit restores, at the limit starts without restoring, above it gives up. With
    // limit 3 and window 60, the death at 61 has dropped the one at 0 but still counts 30, 59 and
    // 61, hence P and not G. A death exactly one window old no longer counts, so deaths at 0, 60,
    // 120 and 180 all restore.
    const std::vector<DeathCase> cases = {
        {"quick deaths: restore, restore, portal, then nothing", 3, 60, {0, 1, 2, 3, 4}, {R, R, P, G, G}},
        {"deaths further apart than the window always restore", 3, 60, {0, 60, 120, 180}, {R, R, R, R}},
        {"the oldest death leaves the window", 3, 60, {0, 30, 59, 61}, {R, R, P, P}},
        {"after giving up, a quiet window restores again", 3, 10, {0, 1, 2, 3, 100}, {R, R, P, G, R}},
        {"a limit of one starts the portal at once", 1, 60, {0, 5}, {P, G}},
    };
    for (const DeathCase& c : cases) {
        CrashLoopBreaker breaker(c.limit, seconds(c.windowSeconds));
        // Times are passed in as offsets from one start, so a window of a minute is tested without
        // waiting for it.
        const Clock::time_point start = Clock::now();
        for (size_t i = 0; i < c.deathsAtSeconds.size(); ++i)
            EXPECT_EQ(breaker.recordDeath(start + seconds(c.deathsAtSeconds[i])), c.expected[i])
                << c.what << ", death " << i + 1;
    }
}

TEST(GuardSettings, TakesWholeNumbersInRangeAndKeepsTheDefaultOtherwise)
{
    struct Case
    {
        const char* limit;
        const char* window;
        int expectedLimit;
        int expectedWindow;
        size_t warnings;
    };
    // An unset variable takes the default silently; a set but unusable one takes it with one
    // warning each, which is why the empty string counts as a warning and nullptr does not.
    // Leading blanks are accepted (" 4" is 4), trailing text is not ("4s" gives 60). For the
    // window, 86400 is still taken and 86401 is refused; the 20-digit number must be refused as
    // well, not wrapped or clipped into range.
    const std::vector<Case> cases = {
        {nullptr, nullptr, 3, 60, 0}, {"5", "2", 5, 2, 0},       {"0", "0", 3, 60, 2},
        {"-1", "86401", 3, 60, 2},    {" 4", "4s", 4, 60, 1},    {"", "99999999999999999999", 3, 60, 2},
        {"1000", "86400", 1000, 86400, 0},
    };
    for (const Case& c : cases) {
        // The environment belongs to the whole process, so a case without a value has to remove
        // what the previous case set.
        c.limit ? setenv("YVK_GUARD_DEATH_LIMIT", c.limit, 1) : unsetenv("YVK_GUARD_DEATH_LIMIT");
        c.window ? setenv("YVK_GUARD_DEATH_WINDOW_SECONDS", c.window, 1) : unsetenv("YVK_GUARD_DEATH_WINDOW_SECONDS");
        std::vector<std::string> warnings;
        const GuardSettings settings = GuardSettings::fromEnvironment(&warnings);
        EXPECT_EQ(settings.deathLimit, c.expectedLimit) << (c.limit ? c.limit : "(unset)");
        EXPECT_EQ(settings.deathWindowSeconds, c.expectedWindow) << (c.window ? c.window : "(unset)");
        EXPECT_EQ(warnings.size(), c.warnings);
    }
    // Later tests in this process would otherwise read the last case's values instead of the
    // defaults.
    unsetenv("YVK_GUARD_DEATH_LIMIT");
    unsetenv("YVK_GUARD_DEATH_WINDOW_SECONDS");
}

TEST(GuardEventSocket, TakesAnEventOnlyFromTheProcessItNamesAsItsPoster)
{
    RuntimeDirFixture runtime;
    std::vector<std::pair<std::string, pid_t>> received;
    // The callback runs on the serving thread and fills received without a lock; the test reads
    // the vector only after join(), which orders the two accesses.
    GuardEventSocket socket([&received](const std::string& name, pid_t poster) { received.emplace_back(name, poster); });
    std::string error;
    ASSERT_TRUE(socket.listen(&error)) << error;
    std::atomic<bool> done{false};
    // The guard's end needs a thread of its own because the loop below blocks on each reply in
    // this one. The 50 ms poll bound lets the thread notice done even when no further event
    // arrives.
    std::thread serving([&socket, &done] {
        pollfd entry{socket.fd(), POLLIN, 0};
        while (!done)
            if (poll(&entry, 1, 50) > 0)
                socket.serveReady();
    });

    struct Case
    {
        const char* what;
        pid_t poster;
        IpcStatus expected;
    };
    // The standby event makes the guard restart the poster's program: a forged poster would
    // have it adopt any process of this user.
    const std::vector<Case> cases = {
        {"the sender itself", getpid(), IpcStatus::Done},
        {"another process of this user", getppid(), IpcStatus::Refused},
        {"no process", 0, IpcStatus::Refused},
        {"a negative id", -1, IpcStatus::Refused},
    };
    const std::string path = runtimeSocketPath(ApmPostedEventProtocol::socketNameOf(GuardEventSocket::processName()).c_str());
    for (const Case& c : cases) {
        int connectError = 0;
        IpcChannel channel = IpcChannel::connectTo(path, 2000, &connectError);
        ASSERT_TRUE(channel.isOpen()) << c.what;
        channel.setFrameTimeout(2000);
        // The poster travels as an unsigned 32-bit number, so -1 arrives as 4294967295. The
        // receiver has to refuse that value as well as 0, besides comparing it with the real
        // sender.
        const IpcRequest request(ApmPostedEventProtocol::Posted, {static_cast<uint32_t>(c.poster)},
                                 "NotifyGuardYVKLauncherStandby");
        ASSERT_TRUE(channel.sendFrame(request.encode())) << c.what;
        std::string payload;
        ASSERT_EQ(channel.receiveFrame(&payload, kIpcMaxPayload), IpcReceiveResult::Received) << c.what;
        IpcReply reply;
        ASSERT_TRUE(IpcReply::decode(payload, &reply)) << c.what;
        EXPECT_EQ(reply.status, c.expected) << c.what << ": " << reply.data;
    }
    done = true;
    serving.join();
    // Four events were sent and three refused: a refusal must also keep the event from the
    // callback, not merely answer with an error.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], std::make_pair(std::string("NotifyGuardYVKLauncherStandby"), getpid()));
}

TEST(GuardSettings, ReadsTheHangProbationAndLowMemorySettings)
{
    struct Case
    {
        const char* value;
        int expectedHang;
        int expectedProbation;
        int expectedLowMemory;
    };
    // Each value goes to all three variables, so a row shows where their ranges differ: 601 is too
    // much for the hang time, which falls back to 8, but is taken for the other two. Zero is valid
    // here, unlike for the death limit and window, and -1 and fractions give the defaults.
    const std::vector<Case> cases = {
        {nullptr, 8, 60, 40}, {"0", 0, 0, 0}, {"3", 3, 3, 3}, {"-1", 8, 60, 40}, {"601", 8, 601, 601},
        {"2.5", 8, 60, 40},
    };
    for (const Case& c : cases) {
        for (const char* name : {"YVK_GUARD_HANG_SECONDS", "YVK_GUARD_RESTORE_PROBATION_SECONDS", "YVK_GUARD_LOW_MEMORY_MB"})
            c.value ? setenv(name, c.value, 1) : unsetenv(name);
        std::vector<std::string> warnings;
        const GuardSettings settings = GuardSettings::fromEnvironment(&warnings);
        const char* shown = c.value ? c.value : "(unset)";
        EXPECT_EQ(settings.hangSeconds, c.expectedHang) << shown;
        EXPECT_EQ(settings.restoreProbationSeconds, c.expectedProbation) << shown;
        EXPECT_EQ(settings.lowMemoryMb, c.expectedLowMemory) << shown;
    }
    for (const char* name : {"YVK_GUARD_HANG_SECONDS", "YVK_GUARD_RESTORE_PROBATION_SECONDS", "YVK_GUARD_LOW_MEMORY_MB"})
        unsetenv(name);
}

TEST(LivenessWatch, FindsAHangOnlyAfterTheHangTimeWithoutAnAnswer)
{
    const Clock::time_point start = Clock::now();
    // Pings are due two seconds apart, and a hang is eight seconds without a sign of life, counted
    // from start() or the last onAlive(). Both bounds are inclusive: 7999 ms is no hang, 8 s is
    // one.
    LivenessWatch watch(seconds(8));
    EXPECT_FALSE(watch.hasHung(start + seconds(100))) << "not started: a launcher before its standby";
    watch.start(start);
    EXPECT_TRUE(watch.isPingDue(start));
    watch.onPingSent(start);
    EXPECT_FALSE(watch.isPingDue(start + std::chrono::milliseconds(1999)));
    EXPECT_TRUE(watch.isPingDue(start + seconds(2)));
    EXPECT_FALSE(watch.hasHung(start + std::chrono::milliseconds(7999)));
    EXPECT_TRUE(watch.hasHung(start + seconds(8)));
    // The answer is dated before the moment just judged a hang, which shows that hasHung() keeps
    // no verdict and works only from the times it is given. Counting now begins at 7, so 14 is
    // within the limit and 15 is not.
    watch.onAlive(start + seconds(7));
    EXPECT_FALSE(watch.hasHung(start + seconds(14)));
    EXPECT_TRUE(watch.hasHung(start + seconds(15)));
    watch.stop();
    EXPECT_FALSE(watch.hasHung(start + seconds(100)));
    EXPECT_FALSE(watch.isPingDue(start + seconds(100)));

    // A hang time of zero turns the watch off altogether: even after start() it neither asks for
    // pings nor finds a hang.
    LivenessWatch off(seconds(0));
    off.start(start);
    EXPECT_FALSE(off.hasHung(start + seconds(1000)));
    EXPECT_FALSE(off.isPingDue(start + seconds(1000)));
}

TEST(RestoreProbation, BlamesTheRestoredApplicationOnlyWithinItsProbation)
{
    const Clock::time_point restored = Clock::now();
    // The probation includes the moment of the restore and excludes its end: with 60 seconds, a
    // death at 59 is blamed on the restored application and one at 60 is not. The name must match
    // too, and an empty name matches nothing.
    RestoreProbation probation(seconds(60));
    EXPECT_FALSE(probation.blames("NEWS", restored)) << "nothing restored yet";
    probation.onRestored("NEWS", restored);
    EXPECT_TRUE(probation.blames("NEWS", restored + seconds(59)));
    EXPECT_FALSE(probation.blames("NEWS", restored + seconds(60)));
    EXPECT_FALSE(probation.blames("CLOCK", restored + seconds(1))) << "another application was current";
    EXPECT_FALSE(probation.blames("", restored + seconds(1)));
    probation.forget();
    EXPECT_FALSE(probation.blames("NEWS", restored + seconds(1)));

    // With a zero probation the interval is empty, so even a death at the very moment of the
    // restore is not blamed.
    RestoreProbation none(seconds(0));
    none.onRestored("NEWS", restored);
    EXPECT_FALSE(none.blames("NEWS", restored));
}

TEST(GuardCheckpoint, ReadsTheLastLineAsTheLauncherDoes)
{
    struct Case
    {
        std::string content;
        const char* application;
        const char* url;
    };
    const std::vector<Case> cases = {
        {"NEWS^http://127.0.0.1/a", "NEWS", "http://127.0.0.1/a"},
        {"OLD^http://x/\nNEWS^http://127.0.0.1/b\n", "NEWS", "http://127.0.0.1/b"},
        {"^^NEWS^^http://h/^rest", "NEWS", "http://h/"},
        {"NEWS^", "NEWS", ""},
        {"", "", ""},
        {std::string("NEWS^http://h/\0garbage", 22), "NEWS", "http://h/"},
    };
    for (const Case& c : cases) {
        // Both outputs start with text no case expects, so parse() has to overwrite them even when
        // the content is empty.
        std::string application = "stale";
        std::string url = "stale";
        GuardCheckpoint::parse(c.content, &application, &url);
        EXPECT_EQ(application, c.application) << c.content;
        EXPECT_EQ(url, c.url) << c.content;
    }
}

TEST(LauncherDeath, RecordsOneUnforgeableLinePerDeath)
{
    LauncherDeath death;
    // One day after the epoch, in seconds, so the UTC text of the first column is known
    // beforehand.
    death.when = 86400;
    death.cause = DeathCause::Hang;
    death.application = "NEWS";
    death.url = "http://127.0.0.1/loop";
    death.uptimeSeconds = 12;
    EXPECT_EQ(death.recordLine(), "1970-01-02T00:00:00Z\thang\tNEWS\thttp://127.0.0.1/loop\t12");

    // A page chooses its URL: it must not add a line or a column of its own.
    death.cause = DeathCause::MemoryKill;
    // An empty application is written as "-", so the column stays filled and the later ones keep
    // their places.
    death.application.clear();
    // This URL carries a newline and four tabs. Copied as it is, it would give a second line and
    // eight tabs in all; the record has to keep the four that separate its five columns.
    death.url = "http://h/\n1970-01-01T00:00:00Z\tsignal 11\tX\tY\t0";
    const std::string line = death.recordLine();
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 4);
    EXPECT_NE(line.find("\tmemory kill\t-\t"), std::string::npos) << line;

    // The meaning of detail depends on the cause: a signal number for Signal, a status for Exit,
    // and no part of the text for Unknown.
    const std::vector<std::pair<DeathCause, int>> causes = {
        {DeathCause::Signal, 11}, {DeathCause::Exit, 1}, {DeathCause::Unknown, 0}};
    const std::vector<std::string> texts = {"signal 11", "exit status 1", "unknown"};
    for (size_t i = 0; i < causes.size(); ++i) {
        death.cause = causes[i].first;
        death.detail = causes[i].second;
        EXPECT_EQ(death.causeText(), texts[i]);
    }
}

TEST(MemoryKillEvidence, TakesTheKernelsKillCountAndLowMemory)
{
    // mkdtemp() replaces the X's in place, so the template must be a writable array.
    char dir[] = "/tmp/guard-proc-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string root = dir;
    ASSERT_EQ(system(("mkdir -p " + root + "/proc").c_str()), 0);
    // Each temporary stream closes at the end of its statement, so the tables are on disk before
    // the next check reads them. The neighbouring lines make the reader find its entry by name.
    const auto writeTables = [&root](long kills, long availableKb) {
        std::ofstream(root + "/proc/vmstat") << "nr_free_pages 1\noom_kill " << kills << "\nnr_other 3\n";
        std::ofstream(root + "/proc/meminfo") << "MemTotal: 1000000 kB\nMemFree: 1 kB\nMemAvailable: " << availableKb
                                              << " kB\n";
    };
    // The root is a global setting: it is cleared again at the end so that later tests do not look
    // into the removed directory.
    yvk::setProcRootForTests(root);

    writeTables(5, 500000);
    // The threshold is in kB, as in meminfo: 40 * 1024 is 40 MB.
    MemoryKillEvidence evidence(40 * 1024);
    evidence.rememberKillCount();
    EXPECT_FALSE(evidence.kernelKilledSince());
    EXPECT_FALSE(evidence.explainsSigkill()) << "plenty of memory, no kernel kill: a kill from outside";
    // Only the count changes, from the remembered 5 to 6, with memory still plentiful: the
    // kernel's count is enough by itself.
    writeTables(6, 500000);
    EXPECT_TRUE(evidence.kernelKilledSince());
    EXPECT_TRUE(evidence.explainsSigkill());
    // The count is back at the remembered 5, so only low memory can explain the kill. One kB below
    // the threshold is low; exactly the threshold, tried next, is not.
    writeTables(5, 40 * 1024 - 1);
    EXPECT_TRUE(evidence.explainsSigkill()) << "killed while memory was low";
    writeTables(5, 40 * 1024);
    EXPECT_FALSE(evidence.explainsSigkill());
    // A threshold of zero switches the memory test off: even 0 kB available is not below it.
    MemoryKillEvidence lowNeverCounts(0);
    lowNeverCounts.rememberKillCount();
    writeTables(5, 0);
    EXPECT_FALSE(lowNeverCounts.explainsSigkill());

    // A kernel without the count (before 4.13): only low memory tells.
    std::ofstream(root + "/proc/vmstat") << "nr_free_pages 1\n";
    // A count that cannot be read must not pass for a change, or each death would look like the
    // kernel's kill.
    MemoryKillEvidence uncounted(40 * 1024);
    uncounted.rememberKillCount();
    EXPECT_FALSE(uncounted.kernelKilledSince());

    yvk::setProcRootForTests(std::string());
    EXPECT_EQ(system(("rm -rf " + root).c_str()), 0);
}
