/*
 * Serves the guard's event socket and passes each accepted event to the receiver given at
 * construction. The handler compares the process id in the request with the sender the server
 * reports before it calls the receiver, and answers Done once the receiver has returned. listen()
 * notes the device and inode of the socket file, and isStillOurs() compares them with what the
 * path names now.
 */
#include "guardeventsocket.h"

#include "apm/apmpostedeventprotocol.h"
#include "ipc/ipcaddress.h"

#include <sys/stat.h>

GuardEventSocket::GuardEventSocket(Receiver receiver)
    : m_server(ApmPostedEventProtocol::layouts(), [receiver](const IpcRequest& request, pid_t sender) {
        // The guard restarts whatever process posted its standby, with that process's program
        // and environment: a client may post for itself only.
        const pid_t poster = static_cast<pid_t>(request.signedNumber(0));
        if (sender <= 0 || poster != sender)
            return IpcReply::failure(IpcStatus::Refused, "refused: the event names process " + std::to_string(poster)
                                                             + " as its poster, but process "
                                                             + std::to_string(sender) + " sent it");
        receiver(request.text(), poster);
        return IpcReply::done();
    })
{
}

bool GuardEventSocket::listen(std::string* error)
{
    m_path = runtimeSocketPath(ApmPostedEventProtocol::socketNameOf(processName()).c_str());
    if (m_path.empty()) {
        *error = "the runtime directory is not a private directory of this user (see YVK_RUNTIME_DIR)";
        return false;
    }
    if (!m_server.listen(m_path, error))
        return false;
    struct stat st;
    if (lstat(m_path.c_str(), &st) == 0) {
        m_device = st.st_dev;
        m_inode = st.st_ino;
    }
    return true;
}

bool GuardEventSocket::isStillOurs() const
{
    struct stat st;
    // lstat does not follow links, so a symbolic link put at the path counts as a replacement even
    // if it leads to the old socket.
    return lstat(m_path.c_str(), &st) == 0 && st.st_dev == m_device && st.st_ino == m_inode;
}
