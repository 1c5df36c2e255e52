// The watcher's netlink socket and its one message buffer.
//
// Every message sent is the whole buffer: a netlink header and a zero-terminated text payload.
// Received messages land in the same buffer; their content is never looked at.
#ifndef NETLINKCHANNEL_H
#define NETLINKCHANNEL_H

#include <cstdint>
#include <linux/netlink.h>

class NetlinkChannel {
public:
    static constexpr uint32_t kPayloadSize = 1024;
    static constexpr uint32_t kMessageSize = NLMSG_SPACE(kPayloadSize);

    NetlinkChannel() = default;
    ~NetlinkChannel();
    NetlinkChannel(const NetlinkChannel&) = delete;
    NetlinkChannel& operator=(const NetlinkChannel&) = delete;

    // Each returns false with errno set on failure.
    bool open(int protocol);
    bool bindToPort(uint32_t portId);
    bool allocateMessage(uint32_t senderPortId);

    // Texts longer than the payload are cut to fit.
    bool sendText(const char* text, uint32_t peerPortId);
    void clearMessage();

    bool waitForMessage();
    // True when a message was already waiting.
    bool takeWaitingMessage();

private:
    bool receive(int flags);

    int m_s32Socket = -1;
    nlmsghdr* m_pstMessage = nullptr;
};

#endif
