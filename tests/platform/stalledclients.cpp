/*
 * Opens a number of connections that each send two bytes of a frame and then stay silent, and
 * later counts which of them received an error reply. The descriptors stay open until the object
 * is destroyed, so the server sees slow clients and not disconnected ones.
 */
#include "stalledclients.h"

#include "ipc/ipcaddress.h"
#include "ipc/ipcchannel.h"
#include "ipc/ipcprotocol.h"
#include "ipc/ipcreply.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

StalledClients::StalledClients(const std::string& path, int count)
{
    sockaddr_un address;
    if (!makeSocketAddress(path, &address))
        return;
    // The first failure ends the loop, so connected() can be below count.
    for (int i = 0; i < count; ++i) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return;
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
            || send(fd, "\0\0", 2, MSG_NOSIGNAL) != 2) {
            close(fd);
            return;
        }
        m_fds.push_back(fd);
    }
}

StalledClients::~StalledClients()
{
    for (int fd : m_fds)
        close(fd);
}

int StalledClients::countErrorReplies(int timeoutMs) const
{
    int count = 0;
    for (int fd : m_fds) {
        // A channel of its own on a copy: the original stays with this object.
        IpcChannel channel(fcntl(fd, F_DUPFD_CLOEXEC, 0));
        channel.setFrameTimeout(timeoutMs);
        std::string payload;
        IpcReply reply;
        // Silence, an undecodable frame and a Done reply all count as no error.
        if (channel.receiveFrame(&payload, kIpcMaxPayload) == IpcReceiveResult::Received
            && IpcReply::decode(payload, &reply) && reply.status != IpcStatus::Done)
            ++count;
    }
    return count;
}
