#include "guardeventsocket.h"

#include "apm/apmpostedeventprotocol.h"
#include "webappmgr/ipc/ipcaddress.h"

#include <sys/stat.h>

GuardEventSocket::GuardEventSocket(Receiver receiver)
    : m_server(ApmPostedEventProtocol::layouts(), [receiver](const IpcRequest& request) {
        receiver(request.text(), static_cast<pid_t>(request.signedNumber(0)));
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
    return lstat(m_path.c_str(), &st) == 0 && st.st_dev == m_device && st.st_ino == m_inode;
}
