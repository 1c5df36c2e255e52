// The watcher runs its real Start() in a child process over a real netlink socket. No kernel
// module answers its family here, so the tests move it to a family user space can serve
// (NetlinkPeer::userSpaceFamily) and stand a user-space peer where the module would be.
#include "linkwatch.h"
#include "linkwatchendpoint.h"
#include "netlinkpeer.h"
#include "qumo_controlrecord.h"
#include "waitfor.h"
#include "watcherprocess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;
using Record = Qumo_ControlRecord::Entry_s;

namespace {
// Upper bound for waits that are expected to succeed. Polling stops as soon as the condition
// holds, so a large value costs time only when a test fails.
constexpr auto kGenerous = std::chrono::milliseconds(20000);
// This and the pause below are in microseconds, because they are compared with differences of
// s64TimeUs between two records.
constexpr long long kBlinkUs = 100000;
constexpr long long kBurstPauseUs = 300000;
constexpr unsigned long kLed = 36;

// Gives a test its own directory and the default endpoint. The watcher is forked from the test
// process and takes over its environment and memory, so anything it should see has to be set
// before a WatcherProcess is constructed.
class LinkwatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/linkwatch-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        setenv("YVK_DEVICE_ROOT", m_root.c_str(), 1);
        setenv("YVK_RUNTIME_DIR", m_root.c_str(), 1);
        // A test that never calls talkTo runs with the default endpoint, whatever an earlier test
        // had set.
        LinkwatchEndpoint::Override(LinkwatchEndpoint());
    }

    void TearDown() override
    {
        LinkwatchEndpoint::Override(LinkwatchEndpoint());
        unsetenv("YVK_DEVICE_ROOT");
        unsetenv("YVK_RUNTIME_DIR");
        std::filesystem::remove_all(m_root);
    }

    std::string outputPath() const { return m_root + "/watcher.out"; }

    void writeRepeatKeyConfig(const std::string& content) const
    {
        std::filesystem::create_directories(m_root + "/config");
        std::ofstream(m_root + "/config/irrepeatkey") << content;
    }

    // Call this before constructing the WatcherProcess: the child works on the copy of the
    // endpoint that fork gives it, and a later override in the test process would not reach it.
    // Only the port number is taken from the peer, not a reference to it.
    static void talkTo(const NetlinkPeer& peer, std::chrono::milliseconds retryDelay = 5000ms)
    {
        LinkwatchEndpoint endpoint;
        endpoint.s32Protocol = NetlinkPeer::userSpaceFamily();
        endpoint.u32PeerPortId = peer.portId();
        endpoint.socketRetryDelay = retryDelay;
        LinkwatchEndpoint::Override(endpoint);
    }

    // The watcher's first message: its socket is bound and messages to it are kept from now on.
    static void expectAnnouncement(NetlinkPeer& peer)
    {
        NetlinkPeer::Message announcement;
        ASSERT_TRUE(peer.receive(announcement, kGenerous));
        EXPECT_EQ(announcement.text, "12");
    }

    static std::vector<Record> waitForRecords(size_t count)
    {
        // On timeout this returns what the last read gave, possibly fewer than count records, so
        // callers have to check the size before indexing.
        std::vector<Record> records;
        waitFor([&] { records = Qumo_ControlRecord::Read(); return records.size() >= count; }, kGenerous);
        return records;
    }

    // One reaction: standby restart, LED off, at least 100 ms later LED on.
    static void expectReactionAt(const std::vector<Record>& records, size_t first)
    {
        // Protects the three references below. A failed ASSERT leaves only this helper and the
        // calling test carries on, so a test that indexes the records itself needs its own size
        // check.
        ASSERT_GE(records.size(), first + 3);
        const Record& standby = records[first];
        const Record& off = records[first + 1];
        const Record& on = records[first + 2];
        EXPECT_EQ(standby.call, "standby");
        EXPECT_EQ(off.call, "gpio");
        EXPECT_EQ(off.u32Device, kLed);
        EXPECT_EQ(off.s32Status, 0);
        EXPECT_EQ(on.call, "gpio");
        EXPECT_EQ(on.u32Device, kLed);
        EXPECT_EQ(on.s32Status, 1);
        // The lower bound is the blink time itself. The upper one, ten seconds, is loose so that a
        // slow machine does not fail the test.
        EXPECT_GE(on.s64TimeUs - off.s64TimeUs, kBlinkUs);
        EXPECT_LT(on.s64TimeUs - off.s64TimeUs, 10 * 1000 * 1000);
    }

    static void expectOneReactionTo(NetlinkPeer& peer, const WatcherProcess& watcher)
    {
        // The watcher binds its socket to its process id, so the pid serves as the port to send
        // to.
        ASSERT_TRUE(peer.sendTo(watcher.pid(), "key"));
        // Counts from the first record, so this helper fits only a test in which no earlier
        // reaction was recorded.
        const std::vector<Record> records = waitForRecords(3);
        expectReactionAt(records, 0);
        EXPECT_EQ(Qumo_ControlRecord::LastGpioStatus(kLed), 1);
    }

    std::string m_root;
};

TEST_F(LinkwatchTest, AnnouncesItselfThenPassesTheConfigurationInPiecesOfNineCharacters)
{
    // Pieces are cut line by line, with the line end counted as a character. "ab\n" fits in one
    // piece; "123456789\n" has 10 characters and gives 9 + 1; the third line has 21 and gives 9 +
    // 9 + 3; "tail" goes out as it is, without a line end being added.
    writeRepeatKeyConfig("ab\n123456789\n0123456789ABCDEFGHIJ\ntail");
    const std::vector<std::string> expected{"12", "ab\n", "123456789", "\n", "012345678",
                                            "9ABCDEFGH", "IJ\n", "tail"};
    NetlinkPeer peer(NetlinkPeer::userSpaceFamily());
    talkTo(peer);
    WatcherProcess watcher(outputPath());

    const uint32_t watcherPort = static_cast<uint32_t>(watcher.pid());
    for (const std::string& text : expected) {
        NetlinkPeer::Message message;
        ASSERT_TRUE(peer.receive(message, kGenerous)) << "waiting for \"" << text << "\"";
        EXPECT_EQ(message.text, text);
        // The size does not depend on the text: "12" and "123456789" both arrive as 1040 bytes,
        // and the length in the header agrees with what was received.
        EXPECT_EQ(message.size, 1040u);
        EXPECT_EQ(message.header.nlmsg_len, 1040u);
        EXPECT_EQ(message.header.nlmsg_type, 0);
        EXPECT_EQ(message.header.nlmsg_flags, 0);
        EXPECT_EQ(message.header.nlmsg_seq, 0u);
        EXPECT_EQ(message.header.nlmsg_pid, watcherPort);
        EXPECT_EQ(message.senderPortId, watcherPort);
    }
    NetlinkPeer::Message extra;
    // A short silence shows that "tail" was the last piece and that no empty message follows it.
    EXPECT_FALSE(peer.receive(extra, 300ms)) << "unexpected \"" << extra.text << "\"";

    // The child writes its output step by step, so wait for the last line before comparing the
    // whole text.
    ASSERT_TRUE(watcher.waitForOutput("waiting received!\n", kGenerous));
    EXPECT_EQ(watcher.output(), "state_smg1\nwaiting received!\n");
}

TEST_F(LinkwatchTest, MissingConfigurationIsReportedAndTheWatcherStillStarts)
{
    NetlinkPeer peer(NetlinkPeer::userSpaceFamily());
    talkTo(peer);
    WatcherProcess watcher(outputPath());

    // An ASSERT inside the helper would end only the helper; this wrapper ends the test as well.
    ASSERT_NO_FATAL_FAILURE(expectAnnouncement(peer));
    ASSERT_TRUE(watcher.waitForOutput("waiting received!\n", kGenerous));
    EXPECT_EQ(watcher.output(), "state_smg1\nopen file: irrepeatkey error\nwaiting received!\n");
    NetlinkPeer::Message extra;
    // Without a configuration the announcement is the only message sent.
    EXPECT_FALSE(peer.receive(extra, 300ms));

    expectOneReactionTo(peer, watcher);
}

TEST_F(LinkwatchTest, UndeliverableMessagesAreReportedAndTheWatcherGoesOn)
{
    writeRepeatKeyConfig("1\n");
    NetlinkPeer peer(NetlinkPeer::userSpaceFamily());
    {
        // A port that was just given up: nobody listens there.
        NetlinkPeer gone(NetlinkPeer::userSpaceFamily());
        // The endpoint keeps the port number after the block closes the socket. Since peer was
        // bound first and is still open, the number given up here cannot be peer's.
        talkTo(gone);
    }
    WatcherProcess watcher(outputPath());

    ASSERT_TRUE(watcher.waitForOutput("waiting received!\n", kGenerous));
    // Two sends fail, one for the announcement and one for the single piece "1\n", and each leaves
    // its own line.
    EXPECT_EQ(watcher.output(),
              "state_smg1\n"
              "get error sendmsg = Connection refused\n"
              "get error sendmsg = Connection refused\n"
              "waiting received!\n");

    // The peer that triggers this reaction is not the port the watcher was told to send to, so
    // receiving works independently of the failed sends.
    expectOneReactionTo(peer, watcher);
}

TEST_F(LinkwatchTest, ABurstGivesOneStandbyRestartAndOneBlinkThenAPause)
{
    NetlinkPeer peer(NetlinkPeer::userSpaceFamily());
    talkTo(peer);
    WatcherProcess watcher(outputPath());
    ASSERT_NO_FATAL_FAILURE(expectAnnouncement(peer));
    // The ASSERT returns from the lambda only, so after a failed send the test goes on to its own
    // record checks.
    auto sendBurst = [&] {
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(peer.sendTo(watcher.pid(), "key"));
    };

    sendBurst();
    expectReactionAt(waitForRecords(3), 0);
    // Well past the pause: the rest of the burst must not have been answered on its own.
    std::this_thread::sleep_for(std::chrono::microseconds(kBurstPauseUs) + 400ms);
    // The sleep above lasts 300 + 400 = 700 ms, so a leftover message answered after the pause
    // would have added records by now.
    EXPECT_EQ(Qumo_ControlRecord::Read().size(), 3u) << "one burst, more than one reaction";

    // A message during the pause after a burst is answered only once the pause is over.
    // Sent again if it happened to land in the burst's draining on a slow machine.
    sendBurst();
    // The second burst adds records 3 to 5. Waiting for six means its LED has just come on, so the
    // next message falls near the start of the pause.
    ASSERT_GE(waitForRecords(6).size(), 6u);
    std::vector<Record> records;
    // One reaction more makes nine records. A message swallowed together with the burst causes
    // none, so after three seconds without the ninth record it is sent again, at most five times.
    for (int attempt = 0; attempt < 5 && records.size() < 9; ++attempt) {
        std::this_thread::sleep_for(100ms);
        ASSERT_TRUE(peer.sendTo(watcher.pid(), "key"));
        waitFor([&] { records = Qumo_ControlRecord::Read(); return records.size() >= 9; }, 3000ms);
    }
    ASSERT_GE(records.size(), 9u);
    expectReactionAt(records, 3);
    expectReactionAt(records, 6);
    // Record 5 is the LED coming on at the end of the second reaction and record 6 the standby
    // restart of the third, so their distance contains the whole pause.
    EXPECT_GE(records[6].s64TimeUs - records[5].s64TimeUs, kBurstPauseUs);
}

TEST_F(LinkwatchTest, SocketThatOpensOnTheSecondAttemptIsUsed)
{
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers test whether memory is readable through a pipe, and this case leaves the
    // watcher no descriptor for one: they would report every object they look at as invalid.
    GTEST_SKIP() << "uses up every file descriptor, which the sanitizer runtime needs itself";
#endif
    NetlinkPeer peer(NetlinkPeer::userSpaceFamily());
    const auto retryDelay = 1000ms;
    // Must stay longer than the 200 ms after which the child frees a descriptor, or the second
    // attempt would find none either.
    talkTo(peer, retryDelay);
    // The first attempt finds no free descriptor; one is freed while the watcher waits.
    const auto started = std::chrono::steady_clock::now();
    WatcherProcess watcher(outputPath(), [] {
        // A low limit keeps the filling loop short. It is set in the child, so the test process
        // keeps its own limit.
        rlimit limit{32, 32};
        setrlimit(RLIMIT_NOFILE, &limit);
        int last = -1;
        // Duplicates standard output until dup fails, which means the table is full; last then
        // holds the newest duplicate, the one to give back.
        for (int fd; (fd = dup(STDOUT_FILENO)) >= 0;)
            last = fd;
        // Closing has to happen on another thread, because this function must return before
        // Start() can make its first attempt with the table still full.
        std::thread([last] {
            std::this_thread::sleep_for(200ms);
            close(last);
        }).detach();
    });

    ASSERT_NO_FATAL_FAILURE(expectAnnouncement(peer));
    // The clock was started before the fork, so a shorter time would mean the first attempt had
    // succeeded and the retry was never exercised.
    EXPECT_GE(std::chrono::steady_clock::now() - started, retryDelay);
    ASSERT_TRUE(watcher.waitForOutput("waiting received!\n", kGenerous));
    EXPECT_EQ(watcher.output().find("error getting socket"), std::string::npos);
}

TEST_F(LinkwatchTest, UnavailableNetlinkFamilyEndsStartAfterOneRetry)
{
    // The watcher's own family: no kernel module serves it on this machine.
    const int probe = socket(AF_NETLINK, SOCK_RAW, LinkwatchEndpoint().s32Protocol);
    // If the family can be opened here, Start() would not fail and there is nothing to test.
    if (probe >= 0) {
        close(probe);
        GTEST_SKIP() << "netlink family 26 is served on this machine";
    }
    const auto started = std::chrono::steady_clock::now();
    WatcherProcess watcher(outputPath());

    int result = 0;
    // The wait between the two attempts comes on top of the usual allowance, hence the extra ten
    // seconds.
    ASSERT_TRUE(watcher.waitForStartResult(result, kGenerous + 10000ms));
    EXPECT_EQ(result, -1);
    EXPECT_GE(std::chrono::steady_clock::now() - started, 5000ms);
    // The failure is reported once, although the elapsed time shows that a retry was waited for.
    EXPECT_EQ(watcher.output(), "error getting socket: Protocol not supported\n");
}

TEST_F(LinkwatchTest, PortAlreadyTakenInTheProcessEndsStart)
{
    NetlinkPeer peer(NetlinkPeer::userSpaceFamily());
    talkTo(peer);
    // Runs after the fork, so getpid() gives the child's id, the very port the watcher will ask
    // for. The socket is left open on purpose: closing it would free the port again.
    WatcherProcess watcher(outputPath(), [] {
        const int other = socket(AF_NETLINK, SOCK_RAW, NetlinkPeer::userSpaceFamily());
        sockaddr_nl address{};
        address.nl_family = AF_NETLINK;
        address.nl_pid = static_cast<uint32_t>(getpid());
        bind(other, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    });

    int result = 0;
    ASSERT_TRUE(watcher.waitForStartResult(result, kGenerous));
    EXPECT_EQ(result, -1);
    EXPECT_EQ(watcher.output(), "bind failed: Address already in use\n");
    NetlinkPeer::Message nothing;
    // The watcher gave up at bind, so not even the announcement was sent.
    EXPECT_FALSE(peer.receive(nothing, 100ms));
}

TEST(LinkwatchInstance, IsOneObjectForEveryThreadUntilReleased)
{
    // Each thread writes only its own element and the vector is not resized meanwhile, so no lock
    // is needed; the joins make the values visible here.
    std::vector<Linkwatch*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = Linkwatch::GetInstance(); });
    for (std::thread& thread : threads)
        thread.join();
    // The set drops equal pointers, so a size of one means the eight threads got the same object.
    EXPECT_EQ(std::set<Linkwatch*>(seen.begin(), seen.end()).size(), 1u);
    EXPECT_NE(seen.front(), nullptr);
    EXPECT_EQ(Linkwatch::GetInstance()->Stop(), 0);

    Linkwatch::ReleaseInstance();
    Linkwatch::ReleaseInstance();    // releasing twice is harmless
    // Asking again after a release gives an object once more. The pointers in seen are not used
    // from here on.
    EXPECT_NE(Linkwatch::GetInstance(), nullptr);
    Linkwatch::ReleaseInstance();
}

} // namespace
