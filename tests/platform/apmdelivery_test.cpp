// Events posted to a named process reach it when it serves its event socket, with the
// poster's process id; without a receiver they are only recorded, and a target that is not a
// plain process name never becomes part of a path.
#include "apm/apm.h"
#include "apm/apmpostedeventprotocol.h"
#include "ipc/ipcaddress.h"
#include "ipc/ipcserver.h"
#include "runtimedirfixture.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {
// The tests follow a posted event from the target's name to the receiver: which names give a
// socket file, what a listening server is handed, and what is left when nobody listens. Records
// are built here as zeros with the name copied in at its offset, so a name must fit into the space
// after that offset.
std::array<unsigned char, APM_EVENT_SIZE> eventRecord(const std::string& name)
{
    std::array<unsigned char, APM_EVENT_SIZE> record{};
    std::copy(name.begin(), name.end(), record.begin() + APM_EVENT_NAME_OFFSET);
    return record;
}
} // namespace

TEST(ApmPostedEventProtocol, OnlyPlainProcessNamesHaveASocket)
{
    // An empty result means that the name has no socket. The limit lies between 64 and 65
    // characters, and a dot is accepted inside a name but not at its start.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"YVKLauncherMemoryMonitor", "apm-YVKLauncherMemoryMonitor.sock"},
        {"CVN", "apm-CVN.sock"},
        {"a.b_c-1", "apm-a.b_c-1.sock"},
        {std::string(64, 'x'), "apm-" + std::string(64, 'x') + ".sock"},
        {std::string(65, 'x'), ""},
        {"", ""},
        {"../escape", ""},
        {"a/b", ""},
        {".hidden", ""},
        {"two words", ""},
        {"line\nbreak", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ApmPostedEventProtocol::socketNameOf(c.first), c.second) << c.first;
}

TEST(ApmEventDelivery, APostedEventReachesTheNamedProcessWithThePostersId)
{
    RuntimeDirFixture runtime;
    std::vector<std::pair<std::string, uint32_t>> received;
    IpcServer server(ApmPostedEventProtocol::layouts(), [&received](const IpcRequest& request) {
        received.emplace_back(request.text(), request.number(0));
        return IpcReply::done();
    });
    std::string error;
    // The server listens before the event is posted, so the poster finds the socket even if the
    // serving thread has not started polling yet.
    ASSERT_TRUE(server.listen(runtimeSocketPath("apm-Receiver.sock"), &error)) << error;
    // Ends after the first event, or once 5 seconds pass without a connection, so a lost event
    // fails the size check below instead of hanging the join.
    std::thread serving([&server, &received] {
        pollfd entry{server.fd(), POLLIN, 0};
        while (received.empty() && poll(&entry, 1, 5000) > 0)
            server.serveReady();
    });
    auto record = eventRecord("HelloReceiver");
    EXPECT_EQ(APM_PostEvent("Receiver", record.data()), 0);
    // Until this join only the serving thread touches received, which is why it needs no lock;
    // read it only afterwards.
    serving.join();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].first, "HelloReceiver");
    EXPECT_EQ(received[0].second, static_cast<uint32_t>(getpid()));
    EXPECT_NE(runtime.readFile("apm/events.log").find("Receiver HelloReceiver\n"), std::string::npos);
}

TEST(ApmEventDelivery, WithoutAReceiverTheEventIsOnlyRecordedAndThePosterGoesOn)
{
    RuntimeDirFixture runtime;
    auto record = eventRecord("Nobody listens");
    const auto start = std::chrono::steady_clock::now();
    // The last two targets have no socket name, yet posting to them succeeds too, and the log
    // keeps them as they were given.
    for (const char* target : {"Nobody", "../escape", "a/b"})
        EXPECT_EQ(APM_PostEvent(target, record.data()), 0) << target;
    // One second covers all three posts together, so none of them may wait for a receiver to
    // appear.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(runtime.readFile("apm/events.log"),
              "Nobody Nobody listens\n../escape Nobody listens\na/b Nobody listens\n");
}
