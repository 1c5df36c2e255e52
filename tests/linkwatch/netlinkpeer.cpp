/*
 * Opens a raw netlink socket on a port the kernel picks and exchanges single datagrams with the
 * watcher through it. The constructor binds and reads the port back, so that a test can hand it to
 * the watcher as its destination. Receiving waits for a limited time and unpacks header, sender
 * and text; sending wraps a text in a netlink header with its terminating zero.
 */
#include "netlinkpeer.h"

#include <cstring>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {
sockaddr_nl addressOf(uint32_t portId)
{
    sockaddr_nl address;
    std::memset(&address, 0, sizeof(address));
    address.nl_family = AF_NETLINK;
    address.nl_pid = portId;
    return address;
}
} // namespace

NetlinkPeer::NetlinkPeer(int protocol)
{
    m_socket = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, protocol);
    if (m_socket < 0)
        throw std::runtime_error(std::string("netlink socket: ") + std::strerror(errno));
    // Port 0 asks the kernel to choose a free port for us.
    sockaddr_nl local = addressOf(0);
    socklen_t length = sizeof(local);
    // The destructor does not run when a constructor throws, so the socket has to be closed here.
    if (bind(m_socket, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0
        || getsockname(m_socket, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
        close(m_socket);
        throw std::runtime_error(std::string("netlink bind: ") + std::strerror(errno));
    }
    m_portId = local.nl_pid;
}

int NetlinkPeer::userSpaceFamily()
{
    // The probe runs on the first call only; later calls return the same family, so peers and
    // watcher agree on it.
    static const int family = [] {
        const int probe = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_USERSOCK);
        if (probe < 0)
            return NETLINK_KOBJECT_UEVENT;
        close(probe);
        return NETLINK_USERSOCK;
    }();
    return family;
}

NetlinkPeer::~NetlinkPeer()
{
    close(m_socket);
}

bool NetlinkPeer::receive(Message& message, std::chrono::milliseconds timeout)
{
    pollfd waiting{m_socket, POLLIN, 0};
    // A timeout gives 0 and an error -1; both count as nothing received.
    if (poll(&waiting, 1, static_cast<int>(timeout.count())) != 1)
        return false;
    std::vector<char> buffer(64 * 1024);
    sockaddr_nl sender;
    socklen_t senderLength = sizeof(sender);
    const ssize_t size = recvfrom(m_socket, buffer.data(), buffer.size(), 0,
                                  reinterpret_cast<sockaddr*>(&sender), &senderLength);
    // Also covers the -1 of a failed recvfrom. A message without a full header is not unpacked.
    if (size < static_cast<ssize_t>(sizeof(nlmsghdr)))
        return false;
    message.size = static_cast<size_t>(size);
    message.senderPortId = sender.nl_pid;
    std::memcpy(&message.header, buffer.data(), sizeof(nlmsghdr));
    const char* payload = buffer.data() + NLMSG_HDRLEN;
    // The search stops at the end of the datagram, so a payload without a zero byte is taken
    // whole.
    message.text.assign(payload, strnlen(payload, buffer.data() + size - payload));
    return true;
}

bool NetlinkPeer::sendTo(uint32_t portId, const std::string& text)
{
    // "key" needs 4 bytes with its terminator and a 16-byte header in front, 20 in total; other
    // lengths are rounded up to a multiple of four with zeros.
    std::vector<char> buffer(NLMSG_SPACE(text.size() + 1), 0);
    auto* header = reinterpret_cast<nlmsghdr*>(buffer.data());
    header->nlmsg_len = static_cast<uint32_t>(buffer.size());
    header->nlmsg_pid = m_portId;
    std::memcpy(NLMSG_DATA(header), text.c_str(), text.size() + 1);
    const sockaddr_nl peer = addressOf(portId);
    return sendto(m_socket, buffer.data(), buffer.size(), 0,
                  reinterpret_cast<const sockaddr*>(&peer), sizeof(peer))
        == static_cast<ssize_t>(buffer.size());
}
