/*
 * Start() prepares a channel that lives on its own stack, sends the announcement and the
 * configuration through it and then stays in the receive loop. Each round of the loop handles one
 * message, blinks and drains what arrived meanwhile. The mutex guards only the making and deleting
 * of the singleton, not a running Start().
 */
#include "linkwatch.h"

#include "devicepaths/devicepaths.h"
#include "linkwatchendpoint.h"
#include "netlinkchannel.h"
#include "qumo_control_common.h"
#include "qumo_timer.h"

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <unistd.h>

Linkwatch* Linkwatch::m_instance = nullptr;

namespace {
std::mutex g_instanceMutex;

constexpr const char* kAnnouncement = "12";
constexpr const char* kRepeatKeyConfig = "/config/irrepeatkey";
// Pieces of at most 9 characters: the module reads the file through a buffer of this size.
constexpr int kConfigPieceBuffer = 10;

constexpr unsigned long kLedGpioDevice = 36;
constexpr unsigned char kLedOff = 0;
constexpr unsigned char kLedOn = 1;
constexpr std::chrono::milliseconds kBlinkTime{100};
constexpr std::chrono::milliseconds kBurstPause{300};

// The middleware may kill the process at any time; what was printed must be out by then.
void say(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fflush(stdout);
}

bool openSocket(NetlinkChannel& channel, const LinkwatchEndpoint& endpoint)
{
    if (channel.open(endpoint.s32Protocol))
        return true;
    // The module may still be loading; give it one more chance.
    std::this_thread::sleep_for(endpoint.socketRetryDelay);
    if (channel.open(endpoint.s32Protocol))
        return true;
    say("error getting socket: %s\n", std::strerror(errno));
    return false;
}

void sendToModule(NetlinkChannel& channel, const char* text, const LinkwatchEndpoint& endpoint)
{
    if (!channel.sendText(text, endpoint.u32PeerPortId))
        say("get error sendmsg = %s\n", std::strerror(errno));
}

void sendRepeatKeyConfig(NetlinkChannel& channel, const LinkwatchEndpoint& endpoint)
{
    FILE* config = std::fopen(yvk::devicePath(kRepeatKeyConfig).c_str(), "r");
    if (!config) {
        say("open file: irrepeatkey error\n");
        return;
    }
    char piece[kConfigPieceBuffer];
    // fgets stops after a newline or 9 characters, whichever comes first, and keeps the newline: a
    // line of 20 characters, newline included, goes out as messages of 9, 9 and 2.
    while (std::fgets(piece, sizeof(piece), config))
        sendToModule(channel, piece, endpoint);
    std::fclose(config);
}

void blinkLed()
{
    // The LED is left lit after each blink, so the blink itself is a dark gap of 100 ms.
    Qumo_Control_common::SetGpioDeviceStatus(kLedGpioDevice, kLedOff);
    std::this_thread::sleep_for(kBlinkTime);
    Qumo_Control_common::SetGpioDeviceStatus(kLedGpioDevice, kLedOn);
}

// Messages that came in during the blink belong to the same burst: swallow them, then rest.
void swallowRestOfBurst(NetlinkChannel& channel)
{
    // With nothing waiting there is no burst, and the loop goes on without the pause.
    if (!channel.takeWaitingMessage())
        return;
    // Each call removes one message, so the empty body runs until a receive fails.
    while (channel.takeWaitingMessage()) {
    }
    // Messages that arrive during this rest stay queued in the socket and start the next round.
    std::this_thread::sleep_for(kBurstPause);
}

[[noreturn]] void watchForever(NetlinkChannel& channel)
{
    for (;;) {
        if (!channel.waitForMessage())
            say("state<1");
        // Comes before the blink, whose sleep would otherwise delay the restart of the countdown.
        Qumo_Control_common::GetQumoTimer()->SetAutoStandbyTime();
        blinkLed();
        swallowRestOfBurst(channel);
    }
}
} // namespace

Linkwatch* Linkwatch::GetInstance()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (!m_instance)
        m_instance = new Linkwatch();
    return m_instance;
}

void Linkwatch::ReleaseInstance()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    // Does nothing without an instance. Pointers handed out earlier are invalid from here on; the
    // next GetInstance() makes a new object.
    delete m_instance;
    m_instance = nullptr;
}

int Linkwatch::Start()
{
    const LinkwatchEndpoint endpoint = LinkwatchEndpoint::Current();
    // The process id serves as the netlink port, both as the socket's address and as the sender in
    // the message header.
    const uint32_t ownPortId = static_cast<uint32_t>(getpid());
    NetlinkChannel channel;
    // The order matters: binding needs the socket, and sending needs the allocated buffer. On an
    // early return the channel's destructor releases what was already set up.
    if (!openSocket(channel, endpoint))
        return -1;
    if (!channel.bindToPort(ownPortId)) {
        say("bind failed: %s\n", std::strerror(errno));
        return -1;
    }
    if (!channel.allocateMessage(ownPortId)) {
        say("malloc nlmsghdr error!\n");
        return -1;
    }
    say("state_smg1\n");
    sendToModule(channel, kAnnouncement, endpoint);
    sendRepeatKeyConfig(channel, endpoint);
    // Receiving reuses the send buffer, so the last text is wiped first; nothing is sent after
    // this.
    channel.clearMessage();
    say("waiting received!\n");
    watchForever(channel);
}

int Linkwatch::Stop()
{
    return 0;
}
