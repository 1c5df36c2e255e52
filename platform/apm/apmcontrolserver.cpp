/*
 * Turns requests arriving on the control socket into calls of the stub interface. The server is
 * given the protocol's layouts and deliver(), which picks the stub call by request kind and
 * answers done without waiting for the callbacks.
 */
#include "apm/apmcontrolserver.h"

#include "apm/apmstub.h"
#include "ipc/apmcontrolprotocol.h"
#include "ipc/ipcaddress.h"

#include <cstdio>

ApmControlServer::ApmControlServer()
    : m_server(ApmControlProtocol::layouts(), &ApmControlServer::deliver)
{
}

bool ApmControlServer::listen()
{
    std::string error;
    if (m_server.listen(runtimeSocketPath(ApmControlProtocol::kSocketName), &error))
        return true;
    std::fprintf(stderr, "apm: events cannot be delivered from outside: %s\n", error.c_str());
    return false;
}

// Queued like every other delivery: the callbacks run after this reply, in order.
IpcReply ApmControlServer::deliver(const IpcRequest& request)
{
    switch (request.kind()) {
    case ApmControlProtocol::Notify:
        APMStub_DeliverNotify(request.text().c_str());
        break;
    case ApmControlProtocol::Environment:
        // c_str() is not null even for an empty text, so a request can set an empty environment
        // but cannot make the stub forget it.
        APMStub_SetEnvironment(request.text().c_str());
        break;
    case ApmControlProtocol::Focus:
        APMStub_DeliverFocus(request.number(0) != 0);
        break;
    case ApmControlProtocol::Resource:
        APMStub_DeliverResource(request.number(0) != 0);
        break;
    case ApmControlProtocol::Destroy:
        APMStub_DeliverDestroy();
        break;
    }
    return IpcReply::done();
}
