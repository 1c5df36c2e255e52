// The application manager's client library as the launcher and the tools see it: what it
// records, how joining can be refused, and how and where the callbacks arrive.
#include "apm/apm.h"
#include "apm/apmcallbackloop.h"
#include "apm/apmstub.h"
#include "runtimedirfixture.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern "C" int postEventFromC(const char* target, const char* name);

namespace {

// A line end at the very end gives no extra empty element: "a\nb\n" yields two lines.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

// The name starts at byte 4 and the other bytes stay zero, which also terminates it. There is no
// length check, so the name must leave room for that zero.
std::array<unsigned char, APM_EVENT_SIZE> eventRecord(const std::string& name)
{
    std::array<unsigned char, APM_EVENT_SIZE> record{};
    std::copy(name.begin(), name.end(), record.begin() + 4);
    return record;
}

// What the callbacks saw, filled on the library's thread.
struct CallbackLog
{
    struct Entry
    {
        std::string what;
        std::thread::id thread;
        std::vector<unsigned char> record;
    };

    // Guards entries, which the library's thread fills while the test thread waits and reads.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Entry> entries;
    // Read on the callback thread without the lock, so set it before the delivery that triggers
    // the callback.
    bool leaveOnDestroy = false;

    // The record's bytes are copied, so the test can look at them after the callback has returned.
    // Callbacks without a record leave the entry's copy empty.
    void add(const std::string& what, const void* record = nullptr)
    {
        std::lock_guard<std::mutex> lock(mutex);
        Entry entry{what, std::this_thread::get_id(), {}};
        if (record) {
            const auto* bytes = static_cast<const unsigned char*>(record);
            entry.record.assign(bytes, bytes + APM_EVENT_SIZE);
        }
        entries.push_back(entry);
        changed.notify_all();
    }

    // Waits for at least count entries and includes those that came before the call. False means
    // that 20 seconds passed first.
    bool waitFor(size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), [&] { return entries.size() >= count; });
    }

    std::vector<std::string> names()
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<std::string> result;
        for (const Entry& entry : entries)
            result.push_back(entry.what);
        return result;
    }
};

// The handlers are plain functions without a context argument, so this pointer is how they reach
// the log of the running test.
CallbackLog* g_log = nullptr;

int onGetFocus() { g_log->add("OnGetFocus"); return 0; }
int onLoseFocus() { g_log->add("OnLoseFocus"); return 0; }
int onGetResource(APM_RESOURCE_e r) { g_log->add("OnGetResource " + std::to_string(r)); return 0; }
int onLoseResource(APM_RESOURCE_e r) { g_log->add("OnLoseResource " + std::to_string(r)); return 0; }
int onNotify(APM_NOTIFY_e, void* data)
{
    // The name is read as a C string from byte 4 and the whole record is kept beside it, so a test
    // can check the padding too.
    g_log->add("OnNotify " + std::string(static_cast<const char*>(data) + 4), data);
    return 0;
}
int onDestroy()
{
    // A process that ends on this event leaves from inside the callback.
    if (g_log->leaveOnDestroy)
        APM_Leave();
    // Logged after the leave, so a test that sees this entry knows APM_Leave has already returned
    // and that it may join again.
    g_log->add("OnDestroy");
    return 0;
}

APM_APP_CTRL_HANDLER_s g_handler = {onGetFocus, onLoseFocus, onDestroy,
                                    onGetResource, onLoseResource, onNotify};

class ApmTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clears a value inherited from the shell, which could otherwise make joining fail in
        // unrelated tests.
        unsetenv("YVK_APM_JOIN_FAIL");
        g_log = &m_log;
    }
    void TearDown() override
    {
        // Leaving comes before g_log is cleared, because a callback that still arrived would go
        // through that pointer.
        APM_Leave();
        APMStub_SetEnvironment(nullptr);
        g_log = nullptr;
    }

    RuntimeDirFixture m_runtime;
    CallbackLog m_log;
};

TEST_F(ApmTest, RecordsEveryCallAndPostedEventOwnerOnly)
{
    ASSERT_EQ(APM_Join(&g_handler), 0);
    EXPECT_EQ(APM_RequestFocus(), 0);
    APM_RequestResource(-1);
    auto ready = eventRecord("NotifyWebAppMgrIsReady");
    EXPECT_EQ(APM_PostEvent("CVN", ready.data()), 0);
    char focusApp[64] = {};
    // Asked between requesting and releasing the focus, since the answer depends on holding it.
    EXPECT_EQ(APM_GetFocusApp(focusApp, sizeof focusApp), 0);
    APM_ReleaseResource();
    APM_ReleaseFocus();
    char env[2048] = {};
    APM_RequestToReadEnv(env, sizeof env);
    APM_Leave();

    // The log keeps call order and the plain arguments: 64 and 2048 are the sizes of the buffers
    // passed above.
    EXPECT_EQ(lines(m_runtime.readFile("apm/calls.log")),
              (std::vector<std::string>{"APM_Join", "APM_RequestFocus", "APM_RequestResource -1",
                                        "APM_PostEvent CVN NotifyWebAppMgrIsReady",
                                        "APM_GetFocusApp 64", "APM_ReleaseResource",
                                        "APM_ReleaseFocus", "APM_RequestToReadEnv 2048",
                                        "APM_Leave"}));
    EXPECT_EQ(m_runtime.readFile("apm/events.log"), "CVN NotifyWebAppMgrIsReady\n");
    // While it held the focus, this process was the focused application.
    EXPECT_STREQ(focusApp, program_invocation_short_name);

    struct stat st;
    ASSERT_EQ(stat((m_runtime.path() + "/apm").c_str(), &st), 0);
    // The mask leaves only the permission bits: the directory is open to its owner alone, and the
    // files below also lack the execute bit.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    for (const char* file : {"/apm/calls.log", "/apm/events.log"}) {
        ASSERT_EQ(stat((m_runtime.path() + file).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << file;
    }
}

TEST_F(ApmTest, PostedNamesAreReadWithinTheRecordAndKeptOnOneLine)
{
    std::array<unsigned char, APM_EVENT_SIZE> unterminated;
    // Not a single zero byte: the reader has to stop at the end of the record by itself. From byte
    // 4 that leaves 252 characters, the count expected below.
    unterminated.fill('A');
    // Written as it is, this name would add a second line that looks like a genuine event. The
    // line break is expected to come out as a question mark.
    auto withLineBreak = eventRecord("Fake\nCVN Injected");

    APM_PostEvent("YVKLauncherMemoryMonitor", unterminated.data());
    APM_PostEvent("CVN", withLineBreak.data());
    EXPECT_NE(APM_PostEvent("CVN", nullptr), 0);
    EXPECT_NE(APM_PostEvent(nullptr, withLineBreak.data()), 0);

    // Just two lines: the calls with a null event or a null target left nothing behind.
    EXPECT_EQ(lines(m_runtime.readFile("apm/events.log")),
              (std::vector<std::string>{"YVKLauncherMemoryMonitor " + std::string(252, 'A'),
                                        "CVN Fake?CVN Injected"}));
}

TEST_F(ApmTest, CCallersPostEventsToo)
{
    EXPECT_EQ(postEventFromC("CVN", "YVKLAUNCHER_CSP_CLOSED"), 0);
    EXPECT_EQ(m_runtime.readFile("apm/events.log"), "CVN YVKLAUNCHER_CSP_CLOSED\n");
}

TEST_F(ApmTest, CallsFromManyThreadsEachLeaveOneWholeLine)
{
    constexpr int kThreads = 4;
    constexpr int kCallsEach = 100;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            const auto record = eventRecord("Event" + std::to_string(t));
            // The cast is needed because the function takes a non-const pointer while the record
            // is const.
            for (int i = 0; i < kCallsEach; ++i)
                APM_PostEvent("CVN", const_cast<unsigned char*>(record.data()));
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    const std::vector<std::string> posted = lines(m_runtime.readFile("apm/events.log"));
    // Four threads with 100 calls each must give 400 lines; a lost write or two merged lines would
    // lower the number.
    ASSERT_EQ(posted.size(), size_t(kThreads * kCallsEach));
    // "CVN Event" has 9 characters and the thread number adds one digit, so a whole line has 10.
    // The check on the length holds only while kThreads is at most ten.
    for (const std::string& line : posted)
        EXPECT_TRUE(line.size() == 10 && line.compare(0, 9, "CVN Event") == 0) << line;
}

TEST_F(ApmTest, JoinIsRefusedWhenTheSwitchIsANonZeroInteger)
{
    // Both signs count as set, while "0" and a word such as "off" do not refuse the join.
    const struct { const char* value; bool refused; } cases[] = {
        {nullptr, false}, {"0", false}, {"1", true}, {"-1", true}, {"7", true}, {"off", false},
    };
    for (const auto& c : cases) {
        if (c.value)
            setenv("YVK_APM_JOIN_FAIL", c.value, 1);
        else
            unsetenv("YVK_APM_JOIN_FAIL");
        EXPECT_EQ(APM_Join(&g_handler) != 0, c.refused) << (c.value ? c.value : "(unset)");
        // Also runs after a refused join, so the next case starts from a process that has not
        // joined.
        APM_Leave();
    }
    unsetenv("YVK_APM_JOIN_FAIL");
    // With the switch unset, the missing handler alone has to be the reason for refusing.
    EXPECT_NE(APM_Join(nullptr), 0);
}

TEST_F(ApmTest, CallbacksArriveInOrderOnTheLibrarysOwnThread)
{
    ASSERT_EQ(APM_Join(&g_handler), 0);
    APMStub_DeliverFocus(1);
    APMStub_DeliverResource(1);
    APMStub_DeliverNotify("ResumeYVKFromSTR");
    APMStub_DeliverResource(0);
    APMStub_DeliverFocus(0);
    APMStub_DeliverDestroy();
    // Deliveries are handled on another thread, so the test has to wait for the six entries before
    // comparing them.
    ASSERT_TRUE(m_log.waitFor(6));

    EXPECT_EQ(m_log.names(),
              (std::vector<std::string>{"OnGetFocus", "OnGetResource -1", "OnNotify ResumeYVKFromSTR",
                                        "OnLoseResource -1", "OnLoseFocus", "OnDestroy"}));
    // Entries are read without the lock here and below. That works because the six deliveries have
    // arrived and the test makes no others.
    const std::thread::id callbackThread = m_log.entries.front().thread;
    EXPECT_NE(callbackThread, std::this_thread::get_id());
    for (const CallbackLog::Entry& entry : m_log.entries)
        EXPECT_EQ(entry.thread, callbackThread) << entry.what;
}

TEST_F(ApmTest, NotifyCarriesAZeroedRecordWithTheNameFromByteFour)
{
    ASSERT_EQ(APM_Join(&g_handler), 0);
    APMStub_DeliverNotify("GuardAskForRestore");
    // The record has 256 bytes. Four come before the name and one is kept for the terminator, so
    // 251 of the 300 characters remain.
    APMStub_DeliverNotify(std::string(300, 'N').c_str());
    ASSERT_TRUE(m_log.waitFor(2));

    std::vector<unsigned char> expected(APM_EVENT_SIZE, 0);
    const std::string name = "GuardAskForRestore";
    std::copy(name.begin(), name.end(), expected.begin() + 4);
    // Compares the full record, so stray bytes before or after the name would fail the test as
    // well.
    EXPECT_EQ(m_log.entries[0].record, expected);

    // An over-long name is cut so that the record still ends with its terminator.
    const std::vector<unsigned char>& cut = m_log.entries[1].record;
    EXPECT_EQ(std::string(cut.begin() + 4, cut.end() - 1), std::string(251, 'N'));
    EXPECT_EQ(cut.back(), 0);
}

TEST_F(ApmTest, DeliveriesWithoutAJoinedProcessAreDropped)
{
    // Deliveries outside a join must not be queued for the next one. Had this or "AfterLeave" been
    // kept, it would appear in the log together with "Joined".
    APMStub_DeliverNotify("BeforeJoin");
    ASSERT_EQ(APM_Join(&g_handler), 0);
    APM_Leave();
    APMStub_DeliverNotify("AfterLeave");
    ASSERT_EQ(APM_Join(&g_handler), 0);
    APMStub_DeliverNotify("Joined");
    ASSERT_TRUE(m_log.waitFor(1));
    APM_Leave();

    EXPECT_EQ(m_log.names(), std::vector<std::string>{"OnNotify Joined"});
}

TEST_F(ApmTest, ACallbackMayLeaveAndTheProcessMayJoinAgain)
{
    m_log.leaveOnDestroy = true;
    ASSERT_EQ(APM_Join(&g_handler), 0);
    APMStub_DeliverDestroy();
    ASSERT_TRUE(m_log.waitFor(1));

    // Reset before joining again. The earlier entry has been seen by now, so the callback is past
    // the point where it reads the flag.
    m_log.leaveOnDestroy = false;
    ASSERT_EQ(APM_Join(&g_handler), 0);
    APMStub_DeliverFocus(1);
    // The log still holds the earlier OnDestroy, so the second entry is the one from the new join.
    ASSERT_TRUE(m_log.waitFor(2));
    EXPECT_EQ(m_log.names(), (std::vector<std::string>{"OnDestroy", "OnGetFocus"}));
}

TEST_F(ApmTest, EnvironmentComesFromTheLastWriter)
{
    char buffer[2048];
    // Nothing has written an environment yet, and that is reported as a failure rather than as an
    // empty text.
    EXPECT_NE(APM_RequestToReadEnv(buffer, sizeof buffer), 0);

    APMStub_SetEnvironment("lang=fre country=FRA TZ=CET-1CEST ConnectType=wired");
    ASSERT_EQ(APM_RequestToReadEnv(buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "lang=fre country=FRA TZ=CET-1CEST ConnectType=wired");

    // Room for the 8 characters of "lang=fre" and the terminator. A text that is too long is cut
    // and the call still succeeds.
    char small[9];
    ASSERT_EQ(APM_RequestToReadEnv(small, sizeof small), 0);
    EXPECT_STREQ(small, "lang=fre");

    // A tool writes the file afterwards (with the shell's line end), then the process again.
    m_runtime.writeFile("apm/env", "lang=spa TZ=UTC\n");
    ASSERT_EQ(APM_RequestToReadEnv(buffer, sizeof buffer), 0);
    // The line end is not passed on to the caller.
    EXPECT_STREQ(buffer, "lang=spa TZ=UTC");
    APMStub_SetEnvironment("lang=ger");
    ASSERT_EQ(APM_RequestToReadEnv(buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "lang=ger");

    // Null takes the environment away again, so reading fails as it did at the start.
    APMStub_SetEnvironment(nullptr);
    EXPECT_NE(APM_RequestToReadEnv(buffer, sizeof buffer), 0);
    EXPECT_NE(APM_RequestToReadEnv(nullptr, 16), 0);
}

// The thread a server feeding the callbacks will share: input on a watched descriptor is
// handled there, between queued work, in order.
TEST(ApmCallbackLoopTest, WatchedInputAndQueuedWorkRunOnTheLoopThread)
{
    ApmCallbackLoop loop;
    ASSERT_TRUE(loop.start());
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> seen;
    bool allOnLoopThread = true;
    // Runs on the loop's thread and gathers the thread check under the lock, so one call from
    // another thread leaves the flag false for good.
    auto note = [&](const std::string& what) {
        std::lock_guard<std::mutex> lock(mutex);
        allOnLoopThread = allOnLoopThread && loop.isLoopThread();
        seen.push_back(what);
        changed.notify_all();
    };
    loop.watch(fds[0], [&] {
        char byte;
        if (read(fds[0], &byte, 1) == 1)
            note(std::string("input ") + byte);
    });
    // Posted before the byte is written, which is what lets the test expect "first" ahead of the
    // input.
    loop.post([&] { note("first"); });
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The input must have been handled before it is unwatched below, or the byte might never
        // be read.
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [&] { return seen.size() == 2; }));
    }
    // Ends the watch while the descriptor is still open; the queue must go on working without it.
    loop.unwatch(fds[0]);
    loop.post([&] { note("second"); });
    {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [&] { return seen.size() == 3; }));
    }
    // Stops the loop before the pipe is closed and before the locals captured by reference go
    // away. After this, seen is read without the lock.
    loop.stop();
    close(fds[0]);
    close(fds[1]);

    EXPECT_EQ(seen, (std::vector<std::string>{"first", "input x", "second"}));
    EXPECT_TRUE(allOnLoopThread);
    EXPECT_FALSE(loop.isLoopThread());
}

// Adds a small script on the PATH that reports how it was started, so the tests can judge a launch
// from the started program's side.
class RunSilentTest : public ApmTest
{
protected:
    void SetUp() override
    {
        ApmTest::SetUp();
        m_bin = m_runtime.path() + "/bin";
        m_report = m_runtime.path() + "/started";
        std::filesystem::create_directories(m_bin);
        // Reports its parent, its arguments and whether it holds the descriptor named by
        // YVK_PROBE_FD, then stays until killed, like a companion.
        const std::string script = m_bin + "/yvk-probe-companion";
        // The report is written under another name and then moved into place, so its existence
        // means it is complete. The stream is a temporary and is closed at the end of this
        // statement, before the mode is changed.
        std::ofstream(script)
            << "#!/bin/sh\n"
               "held=no; [ -e /proc/$$/fd/$YVK_PROBE_FD ] && held=yes\n"
               "echo \"$PPID $# $held\" > \"$YVK_PROBE_REPORT.tmp\"\n"
               "mv \"$YVK_PROBE_REPORT.tmp\" \"$YVK_PROBE_REPORT\"\nexec sleep 30\n";
        chmod(script.c_str(), 0755);
        m_oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        // The directory goes in front of the old path, not in place of it, because the script
        // still needs mv and sleep from there.
        setenv("PATH", (m_bin + ":" + m_oldPath).c_str(), 1);
        setenv("YVK_PROBE_REPORT", m_report.c_str(), 1);
    }
    void TearDown() override
    {
        setenv("PATH", m_oldPath.c_str(), 1);
        unsetenv("YVK_PROBE_REPORT");
        unsetenv("YVK_PROBE_FD");
        ApmTest::TearDown();
    }

    bool waitForReport()
    {
        // At most 200 waits of 100 ms, or 20 seconds; the loop ends early once the report exists.
        for (int i = 0; i < 200 && !std::filesystem::exists(m_report); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return std::filesystem::exists(m_report);
    }

    std::string m_bin;
    std::string m_report;
    std::string m_oldPath;
};

TEST_F(RunSilentTest, StartsTheNamedProgramDetached)
{
    // A descriptor this process did not mark close-on-exec, such as a listening socket.
    const int inherited = open("/dev/null", O_RDONLY);
    ASSERT_GE(inherited, 0);
    // A descriptor keeps its number across fork and exec, so the script can look for this very
    // number among its own.
    setenv("YVK_PROBE_FD", std::to_string(inherited).c_str(), 1);
    const int pid = APM_RequestToRunSilent("yvk-probe-companion");
    close(inherited);
    ASSERT_GE(pid, 0);
    // Wait before killing, since a program that is ended too early would leave no report.
    ASSERT_TRUE(waitForReport());
    kill(pid, SIGTERM);

    int parent = 0;
    // Starts at -1, so a report that cannot be parsed is not taken for a program started with zero
    // arguments.
    int argumentCount = -1;
    std::string held;
    std::istringstream(m_runtime.readFile("started")) >> parent >> argumentCount >> held;
    // The program's parent is some other process, which together with the waitpid check below
    // shows it was detached. That check expects -1, meaning no children at all; a child still
    // running would give 0.
    EXPECT_NE(parent, getpid());
    EXPECT_EQ(argumentCount, 0);
    EXPECT_EQ(held, "no");
    // Neither the program nor a helper is left as a child of this process.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(lines(m_runtime.readFile("apm/calls.log")).back(),
              "APM_RequestToRunSilent yvk-probe-companion");
}

TEST_F(RunSilentTest, RefusesWhatIsNotAProgramOnThePath)
{
    // Created without the execute bit, so it can be found on the PATH but not run.
    const std::string notExecutable = m_bin + "/yvk-probe-plain";
    std::ofstream(notExecutable) << "#!/bin/sh\n";
    // Besides a missing name, a plain file and an empty name, this covers shell syntax and paths.
    // The last one points to a program that exists and can be run, so it is refused for its form
    // and not because it cannot be found.
    const std::vector<std::string> names = {"yvk-no-such-program", "yvk-probe-plain", "",
                                            "yvk-probe-companion; touch injected",
                                            "./yvk-probe-companion", m_bin + "/yvk-probe-companion"};
    for (const std::string& name : names)
        EXPECT_LT(APM_RequestToRunSilent(name.c_str()), 0) << name;
    EXPECT_LT(APM_RequestToRunSilent(nullptr), 0);
    // The probe script left no report, so none of the names that contain its own had started it by
    // this point.
    EXPECT_FALSE(std::filesystem::exists(m_report));
}

} // namespace
