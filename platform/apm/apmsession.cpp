#include "apm/apmsession.h"

#include "fileio/environmentinteger.h"

#include <cerrno>

namespace {
// Holds the focus whenever this process does not.
const char* const kMiddlewareProcess = "CVN";
} // namespace

ApmSession& ApmSession::instance()
{
    // Never destroyed: APM_Leave runs from static destructors at process exit.
    static ApmSession* session = new ApmSession;
    return *session;
}

bool ApmSession::joinRefusedByEnvironment()
{
    return yvk::environmentInteger("YVK_APM_JOIN_FAIL") != 0;
}

int ApmSession::join(const APM_APP_CTRL_HANDLER_s* handler)
{
    if (!handler || joinRefusedByEnvironment())
        return -1;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_loop) {
        auto loop = std::make_unique<ApmCallbackLoop>();
        if (!loop->start())
            return -1;
        m_loop = std::move(loop);
        startControlServer();
    }
    m_handler = *handler;
    return 0;
}

void ApmSession::startControlServer()
{
    auto server = std::make_shared<ApmControlServer>();
    if (!server->listen())
        return;
    // The loop keeps the server alive for as long as it may still call it.
    m_loop->watch(server->fd(), [server]() { server->serveReady(); });
    m_controlServer = server;
}

void ApmSession::leave()
{
    std::unique_ptr<ApmCallbackLoop> loop;
    std::shared_ptr<ApmControlServer> controlServer;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        loop = std::move(m_loop);
        controlServer = std::move(m_controlServer);
        m_handler = APM_APP_CTRL_HANDLER_s{};
        m_focusHeld = false;
    }
    // Stopped outside the lock: a callback still running may call back into the library.
    if (loop)
        loop->stop();
    // Only once the loop no longer serves it: nobody can deliver to a process that has left.
    if (controlServer)
        controlServer->close();
}

void ApmSession::deliver(Delivery delivery)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_loop)
        return;
    const APM_APP_CTRL_HANDLER_s handler = m_handler;
    m_loop->post([handler, delivery]() { delivery(handler); });
}

void ApmSession::setFocusHeld(bool held)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_focusHeld = held;
}

std::string ApmSession::focusApp() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_focusHeld)
        return kMiddlewareProcess;
    return program_invocation_short_name;
}
