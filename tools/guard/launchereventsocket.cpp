/*
 * Talks to the launcher's event socket as a client: notify() opens a new connection for each
 * event, sends one request frame and waits for the reply. isLeftBehind() makes no connection and
 * only looks whether a socket file is at the same path.
 */
#include "launchereventsocket.h"

#include "ipc/apmcontrolprotocol.h"
#include "ipc/ipcaddress.h"
#include "ipc/ipcchannel.h"
#include "ipc/ipcreply.h"
#include "ipc/ipcrequest.h"

#include <cstring>
#include <sys/stat.h>

namespace {
std::string socketPath()
{
    return runtimeSocketPath(ApmControlProtocol::kSocketName);
}
} // namespace

bool LauncherEventSocket::notify(const char* eventName, int timeoutMs, std::string* error)
{
    const std::string path = socketPath();
    if (path.empty()) {
        *error = "the runtime directory is not a private directory of this user";
        return false;
    }
    int connectError = 0;
    IpcChannel channel = IpcChannel::connectTo(path, timeoutMs, &connectError);
    if (!channel.isOpen()) {
        *error = "cannot reach " + path + ": " + std::strerror(connectError);
        return false;
    }
    channel.setFrameTimeout(timeoutMs);
    std::string payload;
    IpcReply reply;
    // The order matters: the reply is decoded only after a frame was received, and a failure of
    // any of the three steps counts as a missing receipt.
    if (!channel.sendFrame(IpcRequest(ApmControlProtocol::Notify, {}, eventName).encode())
        || channel.receiveFrame(&payload, kIpcMaxPayload) != IpcReceiveResult::Received
        || !IpcReply::decode(payload, &reply)) {
        *error = "no receipt from " + path;
        return false;
    }
    if (reply.status != IpcStatus::Done) {
        *error = "refused: " + reply.data;
        return false;
    }
    return true;
}

bool LauncherEventSocket::isLeftBehind()
{
    const std::string path = socketPath();
    struct stat st;
    // An empty path, when there is no private runtime directory, counts as not left behind;
    // S_ISSOCK turns away a regular file or a link of that name.
    return !path.empty() && lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}
