/*
 * Sends one posted event to the socket named after its target, then waits for a reply. Each
 * failure just returns, so the poster is not told whether the event arrived.
 */
#include "apm/apmeventdelivery.h"

#include "apm/apmpostedeventprotocol.h"
#include "ipc/ipcaddress.h"
#include "ipc/ipcchannel.h"
#include "ipc/ipcrequest.h"

#include <unistd.h>

namespace {
constexpr int kReceiverTimeoutMs = 500;
} // namespace

void ApmEventDelivery::deliver(const std::string& target, const std::string& eventName)
{
    const std::string socketName = ApmPostedEventProtocol::socketNameOf(target);
    if (socketName.empty())
        return;
    const std::string path = runtimeSocketPath(socketName.c_str());
    if (path.empty())
        return;
    int error = 0;
    IpcChannel channel = IpcChannel::connectTo(path, kReceiverTimeoutMs, &error);
    if (!channel.isOpen())
        return; // nobody of that name listens: the event stays recorded only
    channel.setFrameTimeout(kReceiverTimeoutMs);
    const IpcRequest request(ApmPostedEventProtocol::Posted, {static_cast<uint32_t>(getpid())}, eventName);
    if (!channel.sendFrame(request.encode()))
        return;
    // Only the wait matters: the receipt's content and a failed or timed-out receive are both
    // ignored.
    std::string receipt;
    channel.receiveFrame(&receipt, kIpcMaxPayload);
}
