#include "window/scriptwindowfactory.h"

#include "page/webpagehbbtv.h"
#include "window/launcherwindow.h"

#include <QPointer>

void ScriptWindowFactory::attachTo(LauncherWindow* window)
{
    auto* page = qobject_cast<WebPageHbbtv*>(window->page());
    if (!page)
        return;
    // A page handed in from outside may outlive its window: it then opens nothing.
    QPointer<LauncherWindow> opener(window);
    page->setWindowCreator([opener] { return opener ? open(*opener) : ScriptWindow(); });
}

ScriptWindow ScriptWindowFactory::open(const LauncherWindow& opener)
{
    WindowOptions options = opener.windowOptions();
    options.maximize = false;
    options.enableHbbtv = true;
    auto* window = new LauncherWindow(nullptr, &options, nullptr, nullptr);
    return {window, window, window->page()};
}
