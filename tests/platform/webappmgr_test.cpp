// The web-app-manager service as the launcher and the middleware see it: callbacks registered
// in this process, driven by the real yvkctl and by raw clients of the socket.
#include "webappmgr/webappmgr.h"

#include "ipc/ipcaddress.h"
#include "ipc/ipcbytes.h"
#include "ipc/ipcchannel.h"
#include "ipc/ipcreply.h"
#include "ipc/ipcrequest.h"
#include "ipc/webappmgrprotocol.h"
#include "runtimedirfixture.h"
#include "stalledclients.h"
#include "yvkctlprocess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// C linkage keeps these two names unmangled, so they link to functions compiled as plain C.
extern "C" int registerCommandFromC(void);
extern "C" const char* lastCommandSeenFromC(void);

namespace {

// What the callbacks saw, and on which thread. A command whose arguments are "hold" waits
// until the test releases it, as the launcher's waitAllWebAppClosed does.
struct CallLog
{
    // Guards the three members below it: callbacks add to them on the service thread while the
    // test thread waits on and copies them.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> calls;
    std::vector<std::thread::id> threads;
    // Starts true and is only ever cleared, so after release() a later "hold" command passes
    // straight through. Each test has its own log and so starts out holding again.
    bool holding = true;

    // Both lists grow under one lock, so the thread at index i is the one that made call i.
    void add(const std::string& call)
    {
        std::lock_guard<std::mutex> lock(mutex);
        calls.push_back(call);
        threads.push_back(std::this_thread::get_id());
        changed.notify_all();
    }

    // Waiting gives up the mutex, so the test can still call waitFor(), snapshot() and release()
    // while the service thread is parked here. The 60 s limit lets the thread go on even if nobody
    // releases it.
    void holdWhileAsked()
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(60), [this] { return !holding; });
    }

    void release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        holding = false;
        changed.notify_all();
    }

    // Returns true once at least count calls have been logged since the last clear(), counting
    // those made before the wait began, and false after 20 s.
    bool waitFor(size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), [&] { return calls.size() >= count; });
    }

    // Empties the record but leaves holding as it is, so clearing between cases does not rearm a
    // released log.
    void clear()
    {
        std::lock_guard<std::mutex> lock(mutex);
        calls.clear();
        threads.clear();
    }

    std::vector<std::string> snapshot()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return calls;
    }
};

// The callbacks have no context argument, so they reach the current test's log through this
// pointer. It must be set before a request arrives, and no callback may still be running when that
// log is destroyed.
CallLog* g_log = nullptr;

// Answers query 1 as the launcher does (the running application's name when it fits, else
// nothing); query 7 fills the whole buffer without a terminator.
const char* const kRunningApp = "WEBPORTAL";

void onCommand(int cmd, const char* args)
{
    // Logged before the hold, so a test that sees the call knows that the callback has been
    // entered and the service thread is occupied.
    g_log->add("command " + std::to_string(cmd) + " [" + args + "]");
    if (std::strcmp(args, "hold") == 0)
        g_log->holdWhileAsked();
}

void onQuery(int query, unsigned size, char* answer)
{
    g_log->add("query " + std::to_string(query) + " size " + std::to_string(size));
    // The strict comparison leaves room for the terminator: the nine letters need a size of at
    // least 10. With 9 or 0 nothing is written to the buffer.
    if (query == 1 && std::strlen(kRunningApp) < size)
        std::strcpy(answer, kRunningApp);
    if (query == 7)
        std::memset(answer, 'x', size);
}

int onKey(unsigned type, unsigned symbol, unsigned modifiers, int layer)
{
    g_log->add("key " + std::to_string(type) + ' ' + std::to_string(symbol) + ' ' + std::to_string(modifiers) + ' '
               + std::to_string(layer));
    return 1;
}

int onMouse(unsigned a, unsigned b, unsigned c, unsigned d, unsigned e, unsigned f, int layer)
{
    std::string call = "mouse";
    // The values stay unsigned on their way to text, so 4294967295 is logged as such and not as
    // -1.
    for (unsigned value : {a, b, c, d, e, f})
        call += ' ' + std::to_string(value);
    g_log->add(call + ' ' + std::to_string(layer));
    return 1;
}

void onLoadPage(const char* uri, int index)
{
    g_log->add("loadPage [" + std::string(uri) + "] " + std::to_string(index));
}

void onUnloadPage(int index)
{
    g_log->add("unloadPage " + std::to_string(index));
}

void onSetPageVisible(int visibility, int index)
{
    g_log->add("setPageVisible " + std::to_string(visibility) + ' ' + std::to_string(index));
}

// The service runs once per process, so the whole program shares one runtime directory.
class ServiceEnvironment : public ::testing::Environment
{
public:
    // Runs once, before the first test. The runtime directory is made before the service starts,
    // and the same fixture object is kept until all tests are over, because the service keeps
    // running between them.
    void SetUp() override
    {
        m_runtime = std::make_unique<RuntimeDirFixture>();
        ASSERT_EQ(WebAppMgrService_Instantiate(), 0);
        ASSERT_EQ(WebAppMgrService_Instantiate(), 0) << "a second start keeps the running service";
    }
    void TearDown() override { m_runtime.reset(); }

private:
    std::unique_ptr<RuntimeDirFixture> m_runtime;
};
// The variable exists so that the registration runs during static initialisation, ahead of the
// test run. GoogleTest takes ownership of the environment and deletes it.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new ServiceEnvironment);

std::string socketPath()
{
    return runtimeSocketPath(WebAppMgrProtocol::kSocketName);
}

// A connection made by hand, for what yvkctl never sends.
int connectRaw(const sockaddr_un& address)
{
    // The caller gets the descriptor to use, or -1 when either step failed. Close-on-exec keeps it
    // out of the yvkctl processes started by the tests.
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Puts the payload's length in front of it as four bytes: frame("Z1234") is 9 bytes long, and
// frame("") is the bare length.
std::string frame(const std::string& payload)
{
    std::string bytes;
    appendUint32(&bytes, static_cast<uint32_t>(payload.size()));
    return bytes + payload;
}

// Sends bytes as they are, optionally ends the sending side, and reads the reply's status.
// The service may answer and hang up before it has read everything: sending may then fail.
IpcStatus sendRaw(const std::string& bytes, bool endSending)
{
    sockaddr_un address;
    makeSocketAddress(socketPath(), &address);
    const int fd = connectRaw(address);
    if (fd < 0)
        return static_cast<IpcStatus>(-1);
    // Without MSG_NOSIGNAL, writing to a connection the service has already closed would raise
    // SIGPIPE and end the whole test program. The result is ignored because the reply is what
    // counts.
    send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (endSending)
        shutdown(fd, SHUT_WR);
    IpcChannel channel(fd);
    // A client that sends nothing is answered only after the service's own wait runs out, so this
    // limit has to be the longer of the two.
    channel.setFrameTimeout(30000);
    std::string payload;
    IpcReply reply;
    if (channel.receiveFrame(&payload, kIpcMaxPayload) != IpcReceiveResult::Received || !IpcReply::decode(payload, &reply))
        return static_cast<IpcStatus>(-1);
    return reply.status;
}

// Registers the full set of callbacks before each test, so one that replaces a callback does not
// affect the next. Requests then arrive through yvkctl or a raw connection, and the tests compare
// what m_log recorded.
class WebAppMgrTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_log = &m_log;
        ASSERT_EQ(WebAppMgr_RegisterRcvKeyEvt(onKey), 0);
        ASSERT_EQ(WebAppMgr_RegisterRcvMouseEvt(onMouse), 0);
        ASSERT_EQ(WebAppMgr_RegisterLoadPage(onLoadPage), 0);
        ASSERT_EQ(WebAppMgr_RegisterUnloadPage(onUnloadPage), 0);
        ASSERT_EQ(WebAppMgr_RegisterSetPageVisible(onSetPageVisible), 0);
        ASSERT_EQ(WebAppMgr_RegisterSendCommand(onCommand), 0);
        ASSERT_EQ(WebAppMgr_RegisterSendQuery(onQuery), 0);
    }
    void TearDown() override
    {
        // A test that failed half-way must not leave the service thread held.
        m_log.release();
        // Requests are served one at a time in order, so once this one is answered the earlier
        // ones are done too, even those whose client gave up. Otherwise a late callback could
        // write to m_log after its destruction.
        ASSERT_EQ(YvkctlProcess::run({"command", "0", "drain"}).exitCode, 0);
    }

    CallLog m_log;
};

TEST_F(WebAppMgrTest, EveryFormReachesItsCallbackOnTheServiceThread)
{
    // Pairs a command line with the call it must cause. Several forms are shorthands for numbered
    // commands whose arguments are joined with '^': resize 1280 720 arrives as command 13 with
    // "1280^720". Hexadecimal input is converted, so 0xF000 is logged as 61440.
    const struct
    {
        std::vector<std::string> args;
        std::string call;
    } cases[] = {
        {{"command", "7", "x^y"}, "command 7 [x^y]"},
        {{"command", "-4"}, "command -4 []"},
        {{"launch", "WEBPORTAL"}, "command 3 [WEBPORTAL]"},
        {{"launch", "YOUTUBE", "http://127.0.0.1/tv?a=1 b"}, "command 3 [YOUTUBE^http://127.0.0.1/tv?a=1 b]"},
        {{"close"}, "command 12 []"},
        {{"close", "FLINGO"}, "command 12 [FLINGO]"},
        {{"resize", "1280", "720"}, "command 13 [1280^720]"},
        {{"move", "-10", "20"}, "command 14 [-10^20]"},
        {{"hide"}, "command 16 []"},
        {{"resolution", "1920", "1080"}, "command 17 [1920^1080]"},
        {{"display-path", "1"}, "command 19 [1]"},
        {{"exit-all"}, "command 10 []"},
        {{"terminate"}, "command 21 []"},
        {{"load-page", "file:///a b.html", "1"}, "loadPage [file:///a b.html] 1"},
        {{"unload-page", "0"}, "unloadPage 0"},
        {{"page-visible", "0", "-1"}, "setPageVisible 0 -1"},
        {{"key", "1", "0xF000", "4", "-1"}, "key 1 61440 4 -1"},
        {{"mouse", "1", "2", "3", "4", "5", "4294967295", "0"}, "mouse 1 2 3 4 5 4294967295 0"},
    };
    // Compared as a whole after the loop, which also catches calls that are doubled, extra or out
    // of order.
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        const YvkctlProcess::Result result = YvkctlProcess::run(c.args);
        EXPECT_EQ(result.exitCode, 0) << c.call << ": " << result.err;
        EXPECT_EQ(result.out + result.err, "") << c.call;
        expected.push_back(c.call);
    }

    EXPECT_EQ(m_log.snapshot(), expected);
    // All calls must come from one single thread, and that must not be the thread running the
    // test.
    for (const std::thread::id& thread : m_log.threads) {
        EXPECT_NE(thread, std::this_thread::get_id());
        EXPECT_EQ(thread, m_log.threads.front());
    }
}

TEST_F(WebAppMgrTest, ACallbackWrittenInCServesToo)
{
    ASSERT_EQ(registerCommandFromC(), 0);
    // A null callback is refused with a non-zero result. The launch that follows shows that the
    // refusal left the C callback in place.
    EXPECT_NE(WebAppMgr_RegisterSendCommand(nullptr), 0);
    const YvkctlProcess::Result result = YvkctlProcess::run({"launch", "WEBPORTAL"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The C callback's format has no "command" prefix and no brackets, so this text cannot have
    // come from onCommand.
    EXPECT_STREQ(lastCommandSeenFromC(), "3 WEBPORTAL");
}

TEST_F(WebAppMgrTest, QueryAnswersComeBackOnlyWhenTheyFit)
{
    // Exit status 3 means that the answer was empty, as for query 2, which onQuery leaves
    // unanswered. The size is the optional second argument and is 256 when left out.
    const struct
    {
        std::vector<std::string> args;
        int exitCode;
        std::string out;
        std::string call;
    } cases[] = {
        {{"running-app"}, 0, "WEBPORTAL\n", "query 1 size 256"},
        {{"query", "1", "10"}, 0, "WEBPORTAL\n", "query 1 size 10"},
        // Nine letters and the terminator do not fit in nine bytes: the buffer stays empty.
        {{"query", "1", "9"}, 3, "", "query 1 size 9"},
        {{"query", "1", "0"}, 3, "", "query 1 size 0"},
        {{"query", "2"}, 3, "", "query 2 size 256"},
        // A buffer filled to the end without a terminator is read no further.
        {{"query", "7", "5"}, 0, "xxxxx\n", "query 7 size 5"},
    };
    for (const auto& c : cases) {
        // Each case is compared with a log holding just its own query.
        m_log.clear();
        const YvkctlProcess::Result result = YvkctlProcess::run(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.call;
        EXPECT_EQ(result.out, c.out) << c.call;
        EXPECT_EQ(result.err.empty(), c.exitCode == 0) << c.call << ": " << result.err;
        EXPECT_EQ(m_log.snapshot(), std::vector<std::string>{c.call});
    }
}

TEST_F(WebAppMgrTest, ABurstIsServedOneAtATimeInArrivalOrder)
{
    // The first request holds the service thread; the others queue behind it in the order they
    // connect.
    YvkctlProcess first({"command", "100", "hold"});
    // The holding command must be inside its callback before any other client starts, or one of
    // those could be served first.
    ASSERT_TRUE(m_log.waitFor(1));
    std::vector<std::unique_ptr<YvkctlProcess>> burst;
    std::vector<std::string> expected{"command 100 [hold]"};
    for (int code = 101; code <= 108; ++code) {
        burst.push_back(std::make_unique<YvkctlProcess>(std::vector<std::string>{"command", std::to_string(code)}));
        // Polls for up to about 10 s until this client is connected before starting the next.
        // Processes started together could connect in any order, say 102 before 101, and the
        // expected order would mean nothing.
        for (int i = 0; i < 1000 && !holdsConnectedUnixSocket(burst.back()->pid()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        expected.push_back("command " + std::to_string(code) + " []");
    }
    EXPECT_EQ(m_log.snapshot().size(), 1u) << "nothing runs beside a callback that blocks";

    m_log.release();
    EXPECT_EQ(first.finish().exitCode, 0);
    for (auto& process : burst)
        EXPECT_EQ(process->finish().exitCode, 0);
    EXPECT_EQ(m_log.snapshot(), expected);
}

TEST_F(WebAppMgrTest, AClientGivesUpOnABlockedServiceWhichThenGoesOn)
{
    YvkctlProcess holder({"command", "10", "hold"});
    ASSERT_TRUE(m_log.waitFor(1));
    // Its 1 s limit runs out while the holder still occupies the service thread, so the request is
    // left queued with no one waiting for the reply.
    const YvkctlProcess::Result waited = YvkctlProcess::run({"--timeout", "1", "hide"});
    EXPECT_EQ(waited.exitCode, 1);
    EXPECT_NE(waited.err.find("no answer from the launcher within 1 s"), std::string::npos) << waited.err;

    // The abandoned request is still carried out; its reply goes nowhere without harm.
    m_log.release();
    EXPECT_EQ(holder.finish().exitCode, 0);
    EXPECT_EQ(YvkctlProcess::run({"close"}).exitCode, 0);
    EXPECT_EQ(m_log.snapshot(), (std::vector<std::string>{"command 10 [hold]", "command 16 []", "command 12 []"}));
}

TEST_F(WebAppMgrTest, StalledClientsHoldNobodyUp)
{
    // Each would hold a service that serves one client at a time for its whole 5 s.
    StalledClients stalled(socketPath(), 10);
    ASSERT_EQ(stalled.connected(), 10u);
    // The 3 s limit is shorter than the 5 s that a single stalled client could cost, so success
    // means that the stalled connections are not waited for in turn.
    const YvkctlProcess::Result query = YvkctlProcess::run({"--timeout", "3", "running-app"});
    EXPECT_EQ(query.exitCode, 0) << query.err;
    EXPECT_EQ(query.out, "WEBPORTAL\n");
    EXPECT_EQ(YvkctlProcess::run({"--timeout", "3", "hide"}).exitCode, 0);
    EXPECT_EQ(stalled.countErrorReplies(20000), 10) << "each stalled client is told its request timed out";
    EXPECT_EQ(m_log.snapshot(), (std::vector<std::string>{"query 1 size 256", "command 16 []"}));
}

TEST_F(WebAppMgrTest, OneConnectionCarriesManyRequestsInOrder)
{
    int error = 0;
    IpcChannel channel = IpcChannel::connectTo(socketPath(), 20000, &error);
    ASSERT_TRUE(channel.isOpen()) << error;
    channel.setFrameTimeout(20000);
    // Sends one request and reads one reply. A failure at any step gives status -1, which no
    // expectation here accepts.
    const auto exchange = [&channel](const IpcRequest& request) {
        std::string payload;
        IpcReply reply;
        if (!channel.sendFrame(request.encode()) || channel.receiveFrame(&payload, kIpcMaxPayload) != IpcReceiveResult::Received
            || !IpcReply::decode(payload, &reply))
            reply.status = static_cast<IpcStatus>(-1);
        return reply;
    };
    EXPECT_EQ(exchange(IpcRequest(WebAppMgrProtocol::Command, {16})).status, IpcStatus::Done);
    EXPECT_EQ(exchange(IpcRequest(WebAppMgrProtocol::Query, {1, 16})).data, "WEBPORTAL");

    // A burst sent without waiting for the replies, which are read meanwhile: every request
    // carried out, in order, each answered.
    constexpr int kBurst = 2000;
    int answered = 0;
    // Replies are read on a second thread while this one sends. If nobody read them, the socket
    // buffers could fill until the service blocked on writing and this side blocked on sending.
    std::thread reader([&] {
        std::string payload;
        while (answered < kBurst && channel.receiveFrame(&payload, kIpcMaxPayload) == IpcReceiveResult::Received)
            ++answered;
    });
    std::vector<std::string> expected{"command 16 []", "query 1 size 16"};
    for (int i = 0; i < kBurst; ++i) {
        EXPECT_TRUE(channel.sendFrame(IpcRequest(WebAppMgrProtocol::Command, {200}, std::to_string(i)).encode()));
        expected.push_back("command 200 [" + std::to_string(i) + "]");
    }
    // The counter is a plain int, so it may be read only after the join. The reader ends at 2000
    // replies or at the first failed receive, so a lost reply cannot hang the test.
    reader.join();
    EXPECT_EQ(answered, kBurst);
    EXPECT_EQ(m_log.snapshot(), expected);
}

TEST_F(WebAppMgrTest, MalformedRequestsGetAnErrorAndTheServiceGoesOn)
{
    using namespace WebAppMgrProtocol;
    // The explicit length of 3 keeps the NUL and the B; built from the literal alone, the string
    // would end after the A.
    const std::string withNul = IpcRequest(Command, {0}, std::string("A\0B", 3)).encode();
    const std::string hugeQuery = IpcRequest(Query, {1, kMaxQuerySize + 1}).encode();
    // Plain text has no length prefix, so its first four bytes, "hell", are taken as a length far
    // over the cap. The cut-off case keeps 7 of 13 bytes: the full length and three of the nine
    // payload bytes. Cases that leave the sending side open must be answered without an end of
    // stream.
    const struct
    {
        const char* what;
        std::string bytes;
        bool endSending;
        IpcStatus status;
    } cases[] = {
        {"text", "hello, service\n", true, IpcStatus::TooLarge},
        {"over the size cap", frame(std::string(kIpcMaxPayload + 1, 'C')), false, IpcStatus::TooLarge},
        {"empty", frame(""), false, IpcStatus::Malformed},
        {"unknown kind", frame("Z1234"), false, IpcStatus::Malformed},
        {"fields cut short", frame(IpcRequest(Query, {1}).encode()), false, IpcStatus::Malformed},
        {"trailing bytes", frame(IpcRequest(UnloadPage, {0}).encode() + "x"), false, IpcStatus::Malformed},
        {"NUL inside the text", frame(withNul), false, IpcStatus::Malformed},
        {"query buffer over the cap", frame(hugeQuery), false, IpcStatus::TooLarge},
        {"cut off mid-frame", frame("C12345678").substr(0, 7), true, IpcStatus::Malformed},
        {"nothing sent within the wait", "", false, IpcStatus::Malformed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sendRaw(c.bytes, c.endSending), c.status) << c.what;

    const YvkctlProcess::Result result = YvkctlProcess::run({"hide"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The lone hide shows that none of the rejected requests reached a callback.
    EXPECT_EQ(m_log.snapshot(), std::vector<std::string>{"command 16 []"});
}

TEST_F(WebAppMgrTest, TheSocketIsTheOwnersOnly)
{
    struct stat st;
    // lstat does not follow links, so a symbolic link to a socket would fail the type check.
    ASSERT_EQ(lstat(socketPath().c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string dir = socketPath().substr(0, socketPath().rfind('/'));
    ASSERT_EQ(lstat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// Runs in a forked child as user 65534 and reports, as its exit status, how the service
// treated it: 100 + errno when it could not connect, else the reply's status.
int asOtherUser(bool keepFileAccess, const sockaddr_un& address, const std::string& request)
{
    // The user is switched in a child so that the test process keeps its rights. The child leaves
    // through _exit, which skips the exit handlers and buffered output it inherited from the test
    // program.
    const pid_t child = fork();
    if (child == 0) {
        bool switched = false;
        if (keepFileAccess) {
            // Only the effective user - the one the kernel reports to the service - changes;
            // the file-system user stays root, so the directory and the socket's mode let it by.
            switched = seteuid(65534) == 0;
            // setfsuid reports no errors; it returns the previous value. The second call therefore
            // checks the first: it returns 0 only if the file-system user really was root by then.
            setfsuid(0);
            switched = switched && setfsuid(0) == 0;
        } else {
            // The group goes first, because after setuid the process no longer has the right to
            // change it.
            switched = setgid(65534) == 0 && setuid(65534) == 0;
        }
        if (!switched)
            _exit(99);
        const int fd = connectRaw(address);
        if (fd < 0)
            _exit(100 + errno);
        char reply[256];
        // Refused before its request is read, it may find the connection closed for sending.
        send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        // Waits for a full buffer or for the service to hang up, whichever comes first. The first
        // four bytes are the frame's length and the next four the status, so fewer than 8 bytes
        // hold no status.
        if (recv(fd, reply, sizeof reply, MSG_WAITALL) < 8)
            _exit(98);
        _exit(static_cast<int>(readUint32(reply + 4)));
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(WebAppMgrTest, AnotherUserIsRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    sockaddr_un address;
    ASSERT_TRUE(makeSocketAddress(socketPath(), &address));
    const std::string request = frame(IpcRequest(WebAppMgrProtocol::Command, {5}, "intruder").encode());

    // Where EACCES is 13, the child's exit status is 113, well apart from the 98 and 99 it uses
    // for its own failures.
    EXPECT_EQ(asOtherUser(false, address, request), 100 + EACCES) << "the private directory keeps others out";
    EXPECT_EQ(asOtherUser(true, address, request), static_cast<int>(IpcStatus::Refused)) << "the peer check refuses them";

    const YvkctlProcess::Result result = YvkctlProcess::run({"hide"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(m_log.snapshot(), std::vector<std::string>{"command 16 []"});
}

} // namespace
