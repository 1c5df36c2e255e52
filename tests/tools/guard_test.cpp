// The guard's decisions: when a death restores, starts afresh or starts nothing, which
// settings it takes from its environment, and whose events it takes.
#include "guard/crashloopbreaker.h"
#include "guard/guardeventsocket.h"
#include "guard/guardsettings.h"
#include "runtimedirfixture.h"

#include "apm/apmpostedeventprotocol.h"
#include "webappmgr/ipc/ipcaddress.h"
#include "webappmgr/ipc/ipcchannel.h"
#include "webappmgr/ipc/ipcreply.h"
#include "webappmgr/ipc/ipcrequest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
using std::chrono::seconds;
using Clock = CrashLoopBreaker::Clock;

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
    const std::vector<DeathCase> cases = {
        {"quick deaths: restore, restore, portal, then nothing", 3, 60, {0, 1, 2, 3, 4}, {R, R, P, G, G}},
        {"deaths further apart than the window always restore", 3, 60, {0, 60, 120, 180}, {R, R, R, R}},
        {"the oldest death leaves the window", 3, 60, {0, 30, 59, 61}, {R, R, P, P}},
        {"after giving up, a quiet window restores again", 3, 10, {0, 1, 2, 3, 100}, {R, R, P, G, R}},
        {"a limit of one starts the portal at once", 1, 60, {0, 5}, {P, G}},
    };
    for (const DeathCase& c : cases) {
        CrashLoopBreaker breaker(c.limit, seconds(c.windowSeconds));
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
    const std::vector<Case> cases = {
        {nullptr, nullptr, 3, 60, 0}, {"5", "2", 5, 2, 0},       {"0", "0", 3, 60, 2},
        {"-1", "86401", 3, 60, 2},    {" 4", "4s", 4, 60, 1},    {"", "99999999999999999999", 3, 60, 2},
        {"1000", "86400", 1000, 86400, 0},
    };
    for (const Case& c : cases) {
        c.limit ? setenv("YVK_GUARD_DEATH_LIMIT", c.limit, 1) : unsetenv("YVK_GUARD_DEATH_LIMIT");
        c.window ? setenv("YVK_GUARD_DEATH_WINDOW_SECONDS", c.window, 1) : unsetenv("YVK_GUARD_DEATH_WINDOW_SECONDS");
        std::vector<std::string> warnings;
        const GuardSettings settings = GuardSettings::fromEnvironment(&warnings);
        EXPECT_EQ(settings.deathLimit, c.expectedLimit) << (c.limit ? c.limit : "(unset)");
        EXPECT_EQ(settings.deathWindowSeconds, c.expectedWindow) << (c.window ? c.window : "(unset)");
        EXPECT_EQ(warnings.size(), c.warnings);
    }
    unsetenv("YVK_GUARD_DEATH_LIMIT");
    unsetenv("YVK_GUARD_DEATH_WINDOW_SECONDS");
}

TEST(GuardEventSocket, TakesAnEventOnlyFromTheProcessItNamesAsItsPoster)
{
    RuntimeDirFixture runtime;
    std::vector<std::pair<std::string, pid_t>> received;
    GuardEventSocket socket([&received](const std::string& name, pid_t poster) { received.emplace_back(name, poster); });
    std::string error;
    ASSERT_TRUE(socket.listen(&error)) << error;
    std::atomic<bool> done{false};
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
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], std::make_pair(std::string("NotifyGuardYVKLauncherStandby"), getpid()));
}
