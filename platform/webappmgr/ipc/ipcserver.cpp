/*
 * Takes a waiting connection, reads one framed request from it and sends one framed reply, all on
 * the caller's thread. serveOne() owns the channel for the whole exchange, while answer() turns a
 * failed step into a failure reply. The handler therefore runs only for a same-user peer whose
 * payload arrived complete and decoded against the layouts.
 */
#include "webappmgr/ipc/ipcserver.h"

namespace {
// A same-user client sends its request at once; one that stalls longer only delays the queue.
constexpr int kPeerTimeoutMs = 5000;
} // namespace

IpcServer::IpcServer(std::vector<IpcRequestLayout> layouts, Handler handler)
    : m_layouts(std::move(layouts))
    , m_handler(std::move(handler))
{
}

void IpcServer::serveOne()
{
    IpcChannel channel = m_listener.accept();
    if (!channel.isOpen())
        return;
    channel.setFrameTimeout(kPeerTimeoutMs);
    // A client that is gone by now simply misses its answer.
    channel.sendFrame(answer(channel).encode());
}

IpcReply IpcServer::answer(IpcChannel& channel) const
{
    // Comes before the read, so a refused peer's payload is not even received.
    if (!channel.peerIsThisUser())
        return IpcReply::failure(IpcStatus::Refused, "refused: the client runs as another user");
    std::string payload;
    switch (channel.receiveFrame(&payload, kIpcMaxPayload)) {
    case IpcReceiveResult::Received:
        break;
    case IpcReceiveResult::TooLarge:
        return IpcReply::failure(IpcStatus::TooLarge, "request larger than "
                                                          + std::to_string(kIpcMaxPayload) + " bytes");
    case IpcReceiveResult::TimedOut:
        return IpcReply::failure(IpcStatus::Malformed, "request incomplete: timed out");
    default:
        return IpcReply::failure(IpcStatus::Malformed, "request incomplete");
    }
    IpcRequest request;
    std::string error;
    if (!IpcRequest::decode(payload, m_layouts, &request, &error))
        return IpcReply::failure(IpcStatus::Malformed, error);
    return m_handler(request);
}
