// A launcher window on the screen, active, showing a page, for tests that press keys on it.
#ifndef YVK_SHOWNWINDOW_H
#define YVK_SHOWNWINDOW_H

#include "window/launcherwindow.h"

#include <QPointer>
#include <QWebFrame>

class ShownWindow {
public:
    // The window deletes itself when closed, so it is held by a guarded pointer.
    explicit ShownWindow(WindowOptions options);
    ~ShownWindow();

    LauncherWindow* operator->() const { return m_window; }
    LauncherWindow* get() const { return m_window; }
    bool isAlive() const { return !m_window.isNull(); }

    // Shows html and waits until it has loaded; false on time-out.
    bool show(const QString& html);
    // Script result in the main frame.
    QVariant eval(const QString& script) const;
    // Where the view takes key events, and where it takes pointer events.
    QWidget* keyTarget() const;
    QWidget* pointerTarget() const;

private:
    QPointer<LauncherWindow> m_window;
};

// Runs script in frame and every frame below it.
void evalInEveryFrame(QWebFrame* frame, const QString& script);

#endif
