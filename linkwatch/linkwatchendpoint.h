// Where the watcher's messages go: the kernel module's netlink family and port.
//
// On the set this is always protocol 26, port 0 (the kernel), with a 5 s wait before the
// second attempt to open the socket. Tests move it to a family that user space can serve
// (NETLINK_USERSOCK) and to the port of their own peer, and may shorten the wait.
#ifndef LINKWATCHENDPOINT_H
#define LINKWATCHENDPOINT_H

#include <chrono>
#include <cstdint>

struct __attribute__((visibility("default"))) LinkwatchEndpoint {
    int s32Protocol = 26;
    uint32_t u32PeerPortId = 0;
    std::chrono::milliseconds socketRetryDelay{5000};

    static LinkwatchEndpoint Current();
    static void Override(const LinkwatchEndpoint& endpoint);
};

#endif
