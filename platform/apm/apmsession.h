// The process's link to the application manager: the joined callback table, the thread the
// callbacks run on, the event socket served on that thread while joined, and who holds the
// platform focus.
#ifndef YVK_APMSESSION_H
#define YVK_APMSESSION_H

#include "apm/apm.h"
#include "apm/apmcallbackloop.h"
#include "apm/apmcontrolserver.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

class ApmSession
{
public:
    using Delivery = std::function<void(const APM_APP_CTRL_HANDLER_s&)>;

    static ApmSession& instance();

    // 0 when joined (a second join replaces the table); -1 for a null table, a failed thread
    // or when YVK_APM_JOIN_FAIL asks for a refusal.
    int join(const APM_APP_CTRL_HANDLER_s* handler);
    void leave();

    // Queued for the joined callbacks; dropped when nobody has joined.
    void deliver(Delivery delivery);

    void setFocusHeld(bool held);
    std::string focusApp() const;

private:
    ApmSession() = default;
    static bool joinRefusedByEnvironment();
    // Serves the event socket on the loop's thread; a join succeeds even when it cannot.
    void startControlServer();

    mutable std::mutex m_mutex;
    APM_APP_CTRL_HANDLER_s m_handler{};
    std::unique_ptr<ApmCallbackLoop> m_loop;
    std::shared_ptr<ApmControlServer> m_controlServer;
    bool m_focusHeld = false;
};

#endif
