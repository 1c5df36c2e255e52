/*
 * Carries out the three relief steps on the launcher's windows. The window list comes from the
 * registry, while the portal, the current window and the closing itself go through callbacks run
 * at each call, so no window pointer is kept from one step to the next.
 */
#include "manager/memoryrelief.h"

#include "manager/silentpreloader.h"
#include "manager/sparewindow.h"
#include "manager/windowregistry.h"
#include "utilities.h"
#include "window/launcherwindow.h"
#include "window/viewernotice.h"

#include <utility>

MemoryRelief::MemoryRelief(WindowRegistry& windows, SilentPreloader* preloader, SpareWindow* spare, WindowOf portal,
                           WindowOf current, Close close)
    : m_windows(windows)
    , m_preloader(preloader)
    , m_spare(spare)
    , m_portal(std::move(portal))
    , m_current(std::move(current))
    , m_close(std::move(close))
{
}

MemoryPressure::Relief MemoryRelief::steps()
{
    // The lambdas hold this object's address, so it must outlive whoever keeps the returned
    // Relief.
    return {[this] { releaseCaches(); }, [this] { return closeHiddenWindows(); },
            [this] { return closeCurrentApplication(); }};
}

void MemoryRelief::releaseCaches()
{
    if (m_spare)
        m_spare->drop();
    clearMemoryCaches();
    if (m_preloader)
        m_preloader->stop();
}

int MemoryRelief::closeHiddenWindows()
{
    LauncherWindow* portal = m_portal();
    int closed = 0;
    for (LauncherWindow* window : m_windows.openWindows()) {
        // A null portal exempts nothing: each hidden window in the list is then closed.
        if (window && window != portal && !window->isVisible()) {
            m_close(window);
            ++closed;
        }
    }
    return closed;
}

QString MemoryRelief::closeCurrentApplication()
{
    LauncherWindow* target = applicationToClose();
    if (!target)
        return QString();
    // Copied before the loop: the target may be among the windows closed there, and the name is
    // still needed for the notice.
    const QString appName = target->appName();
    LauncherWindow* portal = m_portal();
    // Its script windows run the same pages' code: they go with it.
    for (LauncherWindow* window : m_windows.openWindows()) {
        if (window && window != portal && window->appName() == appName)
            m_close(window);
    }
    ViewerNotice::show(QObject::tr("%1 was closed: the TV ran short of memory.").arg(appName));
    return appName;
}

// The window the viewer sees; when that is the portal or none, the application opened last.
LauncherWindow* MemoryRelief::applicationToClose() const
{
    LauncherWindow* portal = m_portal();
    LauncherWindow* current = m_current();
    if (current && current != portal)
        return current;
    const QList<LauncherWindow*> open = m_windows.openWindows();
    // With [portal, A, B] open and the portal current, i = 2 returns B; visibility is not checked,
    // so B may be hidden.
    for (int i = open.size() - 1; i >= 0; --i) {
        if (open.at(i) && open.at(i) != portal)
            return open.at(i);
    }
    return nullptr;
}
