// The frames the service sockets accept: a request of the web-app-manager or the application
// manager's control socket, and a reply as yvkctl and the guard read it.
#include "ipc/apmcontrolprotocol.h"
#include "ipc/ipcreply.h"
#include "ipc/ipcrequest.h"
#include "ipc/webappmgrprotocol.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string payload(reinterpret_cast<const char*>(data), size);
    for (const auto* layouts : {&WebAppMgrProtocol::layouts(), &ApmControlProtocol::layouts()}) {
        IpcRequest request;
        std::string error;
        if (IpcRequest::decode(payload, *layouts, &request, &error)) {
            // What decodes must encode back to the same payload.
            if (request.encode() != payload)
                std::abort();
        } else if (error.empty() || error.find('\n') != std::string::npos) {
            std::abort(); // a refusal always carries its one-line reason
        }
    }
    IpcReply reply;
    IpcReply::decode(payload, &reply);
    return 0;
}
