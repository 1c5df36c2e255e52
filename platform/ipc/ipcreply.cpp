/*
 * Turns a status and its text into a reply payload and back; a TooLarge failure with the text "x"
 * encodes as 00 00 00 02 78.
 */
#include "ipc/ipcreply.h"

#include "ipc/ipcbytes.h"

IpcReply IpcReply::done(std::string answer)
{
    return IpcReply{IpcStatus::Done, std::move(answer)};
}

IpcReply IpcReply::failure(IpcStatus status, std::string message)
{
    return IpcReply{status, std::move(message)};
}

std::string IpcReply::encode() const
{
    std::string payload;
    appendUint32(&payload, static_cast<uint32_t>(status));
    return payload + data;
}

bool IpcReply::decode(const std::string& payload, IpcReply* reply)
{
    if (payload.size() < 4)
        return false;
    // Numbers that IpcStatus does not name pass through as well.
    reply->status = static_cast<IpcStatus>(static_cast<int32_t>(readUint32(payload.data())));
    reply->data = payload.substr(4);
    return true;
}
