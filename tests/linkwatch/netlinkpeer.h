// A netlink socket in the test that stands where the kernel module stands: it receives what
// the watcher sends and sends it messages of its own.
#ifndef NETLINKPEER_H
#define NETLINKPEER_H

#include <chrono>
#include <cstdint>
#include <linux/netlink.h>
#include <string>

class NetlinkPeer {
public:
    struct Message {
        nlmsghdr header;
        size_t size = 0;
        uint32_t senderPortId = 0;
        std::string text;    // the payload up to its first zero byte
    };

    explicit NetlinkPeer(int protocol);

    // NETLINK_USERSOCK where the system has it; under qemu-user, which passes only a few
    // families through, the uevent family, which root can use between two user sockets alike.
    static int userSpaceFamily();
    ~NetlinkPeer();
    NetlinkPeer(const NetlinkPeer&) = delete;
    NetlinkPeer& operator=(const NetlinkPeer&) = delete;

    uint32_t portId() const { return m_portId; }

    // False when nothing arrived in time.
    bool receive(Message& message, std::chrono::milliseconds timeout);
    bool sendTo(uint32_t portId, const std::string& text);

private:
    int m_socket = -1;
    uint32_t m_portId = 0;
};

#endif
