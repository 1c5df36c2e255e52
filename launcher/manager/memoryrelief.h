// What the launcher gives up when memory runs short, over the manager's windows.
#ifndef YVK_MEMORYRELIEF_H
#define YVK_MEMORYRELIEF_H

#include "manager/memorypressure.h"

#include <functional>

class LauncherWindow;
class SilentPreloader;
class SpareWindow;
class WindowRegistry;

// Main thread. The portal is never closed: the viewer lands on it when the rest has gone.
class MemoryRelief {
public:
    using WindowOf = std::function<LauncherWindow*()>;
    using Close = std::function<void(LauncherWindow*)>;

    // current: the window the viewer sees, or null; close: closes a window for good.
    MemoryRelief(WindowRegistry& windows, SilentPreloader* preloader, SpareWindow* spare, WindowOf portal,
                 WindowOf current, Close close);

    MemoryPressure::Relief steps();

    void releaseCaches();
    int closeHiddenWindows();
    // Every window of the application the viewer sees; tells the viewer why. Its name, or
    // empty when only the portal is left.
    QString closeCurrentApplication();

private:
    LauncherWindow* applicationToClose() const;

    WindowRegistry& m_windows;
    SilentPreloader* m_preloader;
    SpareWindow* m_spare;
    WindowOf m_portal;
    WindowOf m_current;
    Close m_close;
};

#endif
