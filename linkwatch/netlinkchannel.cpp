/*
 * Wraps a raw netlink socket and one heap buffer shared by sending and receiving. The calls must
 * come in the order open, bindToPort, allocateMessage, with sends before the first clear or
 * receive. The destructor releases whatever was set up, even after a failure halfway.
 */
#include "netlinkchannel.h"

#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace {
sockaddr_nl netlinkAddress(uint32_t portId)
{
    sockaddr_nl address;
    std::memset(&address, 0, sizeof(address));
    address.nl_family = AF_NETLINK;
    address.nl_pid = portId;
    address.nl_groups = 0;
    return address;
}
} // namespace

NetlinkChannel::~NetlinkChannel()
{
    std::free(m_pstMessage);
    if (m_s32Socket >= 0)
        close(m_s32Socket);
}

bool NetlinkChannel::open(int protocol)
{
    m_s32Socket = socket(AF_NETLINK, SOCK_RAW, protocol);
    return m_s32Socket >= 0;
}

bool NetlinkChannel::bindToPort(uint32_t portId)
{
    const sockaddr_nl local = netlinkAddress(portId);
    return bind(m_s32Socket, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) == 0;
}

bool NetlinkChannel::allocateMessage(uint32_t senderPortId)
{
    m_pstMessage = static_cast<nlmsghdr*>(std::calloc(1, kMessageSize));
    if (!m_pstMessage)
        return false;
    // sendText sends this many bytes, however short the text. clearMessage and received messages
    // overwrite the length, which is why sends come first.
    m_pstMessage->nlmsg_len = kMessageSize;
    m_pstMessage->nlmsg_type = 0;
    m_pstMessage->nlmsg_flags = 0;
    m_pstMessage->nlmsg_seq = 0;
    m_pstMessage->nlmsg_pid = senderPortId;
    return true;
}

bool NetlinkChannel::sendText(const char* text, uint32_t peerPortId)
{
    char* payload = static_cast<char*>(NLMSG_DATA(m_pstMessage));
    // strncpy fills the rest with zeros, so nothing of a longer earlier text remains behind a
    // short one.
    std::strncpy(payload, text, kPayloadSize - 1);
    payload[kPayloadSize - 1] = '\0';

    sockaddr_nl peer = netlinkAddress(peerPortId);
    iovec part{m_pstMessage, m_pstMessage->nlmsg_len};
    msghdr message;
    std::memset(&message, 0, sizeof(message));
    message.msg_name = &peer;
    message.msg_namelen = sizeof(peer);
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    return sendmsg(m_s32Socket, &message, 0) >= 0;
}

void NetlinkChannel::clearMessage()
{
    std::memset(m_pstMessage, 0, kMessageSize);
}

bool NetlinkChannel::waitForMessage()
{
    return receive(0);
}

bool NetlinkChannel::takeWaitingMessage()
{
    // An empty queue makes recv fail at once instead of blocking, which gives false.
    return receive(MSG_DONTWAIT);
}

bool NetlinkChannel::receive(int flags)
{
    // A message longer than the buffer is cut and still counts as received.
    return recv(m_s32Socket, m_pstMessage, kMessageSize, flags) >= 0;
}
