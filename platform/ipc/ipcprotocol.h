// The wire format of the stand-ins' sockets (the web-app-manager service and the application
// manager's event side) and of their clients.
//
// Requests in turn on one connection: the client sends a frame and reads one frame back, as
// often as it likes; a client that sends several before reading gets the replies in order.
//   frame:   4-byte big-endian payload length, then the payload (at most kMaxPayload bytes; a
//            longer frame is answered with TooLarge without being read)
//   request: one byte naming the kind, the kind's fixed count of 32-bit big-endian numbers,
//            then, for kinds that carry one, a text up to the end of the payload (no NUL bytes:
//            it is handed on as a C string)
//   reply:   a 32-bit big-endian IpcStatus, then the answer (Done) or a one-line error message
#ifndef YVK_IPCPROTOCOL_H
#define YVK_IPCPROTOCOL_H

#include <cstddef>
#include <cstdint>

constexpr size_t kIpcFrameHeaderSize = 4;
constexpr size_t kIpcMaxPayload = 64 * 1024;

enum class IpcStatus : int32_t {
    Done = 0,
    Malformed = 1,   // not a request of this socket, incomplete or holding a NUL in its text
    TooLarge = 2,    // over a size limit
    Refused = 3,     // the peer is not this user, or not the process it claims to be
    Unavailable = 4, // nothing in the process takes this kind of request (yet)
};

// One kind of request: its kind byte, how many numbers follow and whether a text ends it.
struct IpcRequestLayout
{
    char kind;
    size_t numberCount;
    bool carriesText;
};

#endif
