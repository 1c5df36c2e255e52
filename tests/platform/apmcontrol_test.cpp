// The application manager's event socket as the middleware's side uses it: yvkctl delivers
// events, sets the environment and reads what the launcher posted.
#include "apm/apm.h"
#include "ipc/apmcontrolprotocol.h"
#include "ipc/ipcaddress.h"
#include "ipc/ipcchannel.h"
#include "ipc/ipcreply.h"
#include "ipc/ipcrequest.h"
#include "runtimedirfixture.h"
#include "stalledclients.h"
#include "yvkctlprocess.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

// Each test joins the application manager in this process with handlers that append to a log, then
// runs yvkctl as a separate process to deliver events, set the environment or read back what was
// posted. The handlers run on another thread than the test, so a test first waits until the log
// holds enough entries and only then reads them. SetUp points the handlers at the log before it
// joins, and TearDown leaves before it clears that pointer, so the handlers have a log for as long
// as the process is joined.
struct Delivered
{
    std::string what;
    std::thread::id thread;
    std::vector<unsigned char> record;
};

// waitFor() releases the mutex when it returns, and the tests then read entries without it. That
// holds only while no further event is on its way, so wait for the full number of events sent
// before looking at the entries.
struct DeliveryLog
{
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Delivered> entries;

    // A null record leaves the entry's record empty. Otherwise exactly APM_EVENT_SIZE bytes are
    // copied, so the pointer must lead to that many; the copy lets a test compare them after the
    // handler has returned.
    void add(const std::string& what, const void* record = nullptr)
    {
        std::lock_guard<std::mutex> lock(mutex);
        Delivered entry{what, std::this_thread::get_id(), {}};
        if (record)
            entry.record.assign(static_cast<const unsigned char*>(record),
                                static_cast<const unsigned char*>(record) + APM_EVENT_SIZE);
        entries.push_back(entry);
        changed.notify_all();
    }

    // The predicate is checked before sleeping, so entries that came in earlier count too. Gives
    // false if there are still fewer than count after 20 seconds.
    bool waitFor(size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), [&] { return entries.size() >= count; });
    }
};

// The handlers are plain functions without a context argument, so they can reach the current
// test's log only through this global.
DeliveryLog* g_log = nullptr;

int onGetFocus() { g_log->add("OnGetFocus"); return 0; }
int onLoseFocus() { g_log->add("OnLoseFocus"); return 0; }
int onDestroy() { g_log->add("OnDestroy"); return 0; }
int onGetResource(APM_RESOURCE_e) { g_log->add("OnGetResource"); return 0; }
int onLoseResource(APM_RESOURCE_e) { g_log->add("OnLoseResource"); return 0; }
int onNotify(APM_NOTIFY_e, void* data) { g_log->add("OnNotify", data); return 0; }

// Initialised by position: the order here must match the order of the fields in the struct.
APM_APP_CTRL_HANDLER_s g_handler = {onGetFocus, onLoseFocus, onDestroy, onGetResource, onLoseResource, onNotify};

class ApmControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_log = &m_log;
        ASSERT_EQ(APM_Join(&g_handler), 0);
    }
    void TearDown() override
    {
        APM_Leave();
        g_log = nullptr;
    }

    // Compares the output exactly, so the default empty string means that the command must print
    // nothing at all.
    static void expectRun(const std::vector<std::string>& args, const std::string& out = std::string())
    {
        const YvkctlProcess::Result result = YvkctlProcess::run(args);
        EXPECT_EQ(result.exitCode, 0) << args.back() << ": " << result.err;
        EXPECT_EQ(result.out, out) << args.back();
    }

    // Members are built before SetUp and destroyed after TearDown, so this fixture is in place for
    // both APM_Join and APM_Leave.
    RuntimeDirFixture m_runtime;
    DeliveryLog m_log;
};

TEST_F(ApmControlTest, EventsFromTheToolArriveInOrderOnTheLibraryThread)
{
    const std::vector<std::vector<std::string>> forms = {
        {"apm", "focus", "get"}, {"apm", "resource", "get"}, {"apm", "notify", "GuardAskForRestore"},
        {"apm", "resource", "lose"}, {"apm", "focus", "lose"}, {"apm", "destroy"},
    };
    for (const auto& args : forms)
        expectRun(args);
    ASSERT_TRUE(m_log.waitFor(forms.size()));

    std::vector<std::string> names;
    for (const Delivered& entry : m_log.entries) {
        names.push_back(entry.what);
        EXPECT_NE(entry.thread, std::this_thread::get_id()) << entry.what;
        EXPECT_EQ(entry.thread, m_log.entries.front().thread) << entry.what;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"OnGetFocus", "OnGetResource", "OnNotify", "OnLoseResource",
                                               "OnLoseFocus", "OnDestroy"}));
    // The expected record is all zeros apart from the name, so the comparison also catches stray
    // bytes around it.
    std::vector<unsigned char> record(APM_EVENT_SIZE, 0);
    const std::string name = "GuardAskForRestore";
    std::copy(name.begin(), name.end(), record.begin() + APM_EVENT_NAME_OFFSET);
    EXPECT_EQ(m_log.entries[2].record, record);
}

TEST_F(ApmControlTest, EnvironmentSetByTheToolIsWhatTheLauncherReads)
{
    const std::string text = "lang=fre country=FRA TZ=CET-1CEST ConnectType=wired";
    expectRun({"apm", "env", text});
    std::array<char, 2048> buffer{};
    ASSERT_EQ(APM_RequestToReadEnv(buffer.data(), static_cast<int>(buffer.size())), 0);
    EXPECT_EQ(std::string(buffer.data()), text);
}

TEST_F(ApmControlTest, PostedEventsAndCallsArePrintedInOrder)
{
    // Nothing has been posted yet, so the list must be empty.
    expectRun({"apm", "events"});
    std::array<unsigned char, APM_EVENT_SIZE> standby{}, closed{};
    std::string name = "NotifyGuardYVKLauncherStandby";
    std::copy(name.begin(), name.end(), standby.begin() + APM_EVENT_NAME_OFFSET);
    name = "YVKLAUNCHER_CSP_CLOSED";
    std::copy(name.begin(), name.end(), closed.begin() + APM_EVENT_NAME_OFFSET);
    APM_PostEvent("YVKLauncherMemoryMonitor", standby.data());
    // Placed between the two posts to show the difference between the lists: it appears among the
    // calls, but not among the events.
    APM_RequestFocus();
    APM_PostEvent("CVN", closed.data());

    expectRun({"apm", "events"}, "YVKLauncherMemoryMonitor NotifyGuardYVKLauncherStandby\nCVN YVKLAUNCHER_CSP_CLOSED\n");
    // The first call listed is the join made by SetUp.
    expectRun({"apm", "calls"}, "APM_Join\nAPM_PostEvent YVKLauncherMemoryMonitor NotifyGuardYVKLauncherStandby\n"
                                "APM_RequestFocus\nAPM_PostEvent CVN YVKLAUNCHER_CSP_CLOSED\n");
}

TEST_F(ApmControlTest, StalledClientsHoldNobodyUp)
{
    // Each would hold a socket that serves one client at a time for its whole 5 s.
    StalledClients stalled(runtimeSocketPath(ApmControlProtocol::kSocketName), 4);
    ASSERT_EQ(stalled.connected(), 4u);
    // The tool gives up after 3 seconds, less than the 5 that a single stalled client could take,
    // so success shows that the request did not queue behind even one of them.
    const YvkctlProcess::Result result = YvkctlProcess::run({"--timeout", "3", "apm", "focus", "get"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    ASSERT_TRUE(m_log.waitFor(1));
    EXPECT_EQ(m_log.entries[0].what, "OnGetFocus");
    EXPECT_EQ(stalled.countErrorReplies(20000), 4);
}

TEST_F(ApmControlTest, TheSocketLivesFromJoinToLeaveAndSurvivesBadRequests)
{
    const std::string path = runtimeSocketPath(ApmControlProtocol::kSocketName);
    struct stat st;
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    int error = 0;
    IpcChannel channel = IpcChannel::connectTo(path, 20000, &error);
    ASSERT_TRUE(channel.isOpen()) << error;
    channel.setFrameTimeout(20000);
    // A request of this kind without arguments must be answered with Malformed rather than a
    // dropped connection. The notify run after it shows that the socket still serves others.
    ASSERT_TRUE(channel.sendFrame(IpcRequest('W', {}).encode()));
    std::string payload;
    IpcReply reply;
    ASSERT_EQ(channel.receiveFrame(&payload, kIpcMaxPayload), IpcReceiveResult::Received);
    ASSERT_TRUE(IpcReply::decode(payload, &reply));
    EXPECT_EQ(reply.status, IpcStatus::Malformed);
    expectRun({"apm", "notify", "APMEnvChange"});
    ASSERT_TRUE(m_log.waitFor(1));

    APM_Leave();
    // Leaving must remove the socket file, so lstat now fails and the tool finds no listener.
    EXPECT_NE(lstat(path.c_str(), &st), 0);
    const YvkctlProcess::Result afterLeave = YvkctlProcess::run({"apm", "notify", "APMEnvChange"});
    EXPECT_EQ(afterLeave.exitCode, 1);
    EXPECT_NE(afterLeave.err.find("nothing is listening"), std::string::npos) << afterLeave.err;
}

} // namespace
