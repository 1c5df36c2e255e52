// The answer to one request: a status, then the answer or a one-line error message.
#ifndef YVK_IPCREPLY_H
#define YVK_IPCREPLY_H

#include "ipc/ipcprotocol.h"

#include <string>

struct IpcReply
{
    IpcStatus status = IpcStatus::Done;
    std::string data;

    static IpcReply done(std::string answer = std::string());
    static IpcReply failure(IpcStatus status, std::string message);

    std::string encode() const;
    // false when payload is too short to hold a status.
    static bool decode(const std::string& payload, IpcReply* reply);
};

#endif
