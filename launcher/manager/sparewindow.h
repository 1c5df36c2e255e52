// One application window made ahead while the launcher is idle: the page, view and network
// manager every application window has, so that a launch only fills in the application's
// options and loads its URL. Never shown, never listed; given up when memory runs short.
#ifndef YVK_SPAREWINDOW_H
#define YVK_SPAREWINDOW_H

#include "window/windowcontext.h"
#include "windowoptions.h"

#include <QObject>
#include <QTimer>

#include <functional>

class LauncherWindow;

// Main thread.
class SpareWindow : public QObject {
    Q_OBJECT

public:
    using ContextSource = std::function<WindowContext()>;
    // Whether memory allows one more window now.
    using MemoryAllows = std::function<bool()>;

    SpareWindow(ContextSource context, MemoryAllows memoryAllows, QObject* parent = nullptr);
    ~SpareWindow() override;

    // The spare, now the window of options, when there is one and it fits them; else null and
    // the caller builds the window. Either way a launch is no time to prepare the next one.
    LauncherWindow* take(const WindowOptions& options);
    // Prepares a spare delayMs from now, unless one is ready or a launch comes first.
    void prepareAfter(int delayMs);
    // Gives the spare up, and any preparation pending.
    void drop();
    bool isReady() const { return m_window != nullptr; }

private:
    void prepare();

    ContextSource m_context;
    MemoryAllows m_memoryAllows;
    QTimer m_prepareTimer;
    LauncherWindow* m_window = nullptr;
};

#endif
