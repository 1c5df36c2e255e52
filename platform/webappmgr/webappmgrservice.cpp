/*
 * Serves requests on one detached thread and turns each into a call of the matching C callback.
 * instantiate() opens the socket and starts serveForever(), which sleeps in poll() until the
 * listener is readable and then has m_server work; decoded requests come back through handle().
 * Registering threads and the serving thread share m_callbacks, which m_mutex guards; the same
 * mutex covers m_serving.
 */
#include "webappmgr/webappmgrservice.h"

#include "ipc/ipcaddress.h"
#include "ipc/webappmgrprotocol.h"

#include <cstdio>
#include <cstring>
#include <poll.h>
#include <system_error>
#include <thread>
#include <vector>

namespace {
IpcReply notRegistered(const char* what)
{
    return IpcReply::failure(IpcStatus::Unavailable, std::string("no ") + what + " callback is registered");
}

// The callback fills a zeroed buffer of the asked size; what it leaves is read no further
// than the buffer's end.
IpcReply runQuery(WebAppMgr_SendQueryCallback query, const IpcRequest& request)
{
    const uint32_t size = request.number(1);
    if (size > WebAppMgrProtocol::kMaxQuerySize)
        return IpcReply::failure(IpcStatus::TooLarge,
                                 "answer buffer of " + std::to_string(size) + " bytes is over the limit of "
                                     + std::to_string(WebAppMgrProtocol::kMaxQuerySize));
    // A size of 0 still gets one byte, so the callback receives a real address; strnlen() then
    // reads nothing and the answer is empty. With size 4 and "abcd" written without a NUL, the
    // reply is those four characters.
    std::vector<char> answer(size > 0 ? size : 1, '\0');
    query(request.signedNumber(0), size, answer.data());
    return IpcReply::done(std::string(answer.data(), strnlen(answer.data(), size)));
}
} // namespace

WebAppMgrService& WebAppMgrService::instance()
{
    // Never destroyed: its thread serves until the process ends.
    static WebAppMgrService* service = new WebAppMgrService;
    return *service;
}

WebAppMgrService::WebAppMgrService()
    : m_server(WebAppMgrProtocol::layouts(), [this](const IpcRequest& request) { return handle(request); })
{
}

int WebAppMgrService::instantiate()
{
    // Held through listening and the thread start, so a second concurrent call waits and then sees
    // the outcome of the first.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_serving)
        return 0;
    std::string error;
    if (!m_server.listen(runtimeSocketPath(WebAppMgrProtocol::kSocketName), &error)) {
        std::fprintf(stderr, "webappmgr: cannot serve: %s\n", error.c_str());
        return -1;
    }
    try {
        std::thread(&WebAppMgrService::serveForever, this).detach();
    } catch (const std::system_error& failure) {
        std::fprintf(stderr, "webappmgr: cannot start the service thread: %s\n", failure.what());
        // m_serving is still false here, so with the socket closed a later call can try again.
        m_server.close();
        return -1;
    }
    m_serving = true;
    return 0;
}

void WebAppMgrService::serveForever()
{
    for (;;) {
        pollfd listener{m_server.fd(), POLLIN, 0};
        // Waits without a time-out; when a signal interrupts it, poll() returns -1 and the loop
        // polls again.
        if (poll(&listener, 1, -1) > 0)
            m_server.serveReady();
    }
}

IpcReply WebAppMgrService::handle(const IpcRequest& request) const
{
    WebAppMgrCallbacks callbacks;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Copied under the lock and called without it, so a callback may register another one
        // without deadlock; the change counts from the next request.
        callbacks = m_callbacks;
    }
    switch (request.kind()) {
    case WebAppMgrProtocol::Command:
        if (!callbacks.command)
            return notRegistered("command");
        callbacks.command(request.signedNumber(0), request.text().c_str());
        break;
    case WebAppMgrProtocol::Query:
        return callbacks.query ? runQuery(callbacks.query, request) : notRegistered("query");
    case WebAppMgrProtocol::Key:
        if (!callbacks.key)
            return notRegistered("key event");
        callbacks.key(request.number(0), request.number(1), request.number(2), request.signedNumber(3));
        break;
    case WebAppMgrProtocol::Mouse:
        if (!callbacks.mouse)
            return notRegistered("mouse event");
        callbacks.mouse(request.number(0), request.number(1), request.number(2), request.number(3),
                        request.number(4), request.number(5), request.signedNumber(6));
        break;
    case WebAppMgrProtocol::LoadPage:
        if (!callbacks.loadPage)
            return notRegistered("load page");
        callbacks.loadPage(request.text().c_str(), request.signedNumber(0));
        break;
    case WebAppMgrProtocol::UnloadPage:
        if (!callbacks.unloadPage)
            return notRegistered("unload page");
        callbacks.unloadPage(request.signedNumber(0));
        break;
    case WebAppMgrProtocol::PageVisible:
        if (!callbacks.setPageVisible)
            return notRegistered("page visibility");
        callbacks.setPageVisible(request.signedNumber(0), request.signedNumber(1));
        break;
    }
    // The int that key and mouse callbacks return is dropped, so done means only that the callback
    // was called.
    return IpcReply::done();
}
