// The open top-level windows, in launch order, and which of them is the current one.
#ifndef YVK_WINDOWREGISTRY_H
#define YVK_WINDOWREGISTRY_H

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

#include <condition_variable>
#include <mutex>

class LauncherWindow;
class QWindow;

// The list is changed in the main thread only. Every member but current() and
// noteShownAndActivated() may be called from any thread: reads take the same lock as changes.
class WindowRegistry : public QObject {
    Q_OBJECT

public:
    explicit WindowRegistry(QObject* parent = nullptr);

    void append(LauncherWindow* window);
    // True when window was listed. Waiters of waitUntilEmpty() wake when the list empties.
    bool remove(LauncherWindow* window);
    void clear();

    QList<LauncherWindow*> snapshot() const;
    // The listed windows that have not been closed yet: a closed window stays listed until it
    // is destroyed, but no longer runs its application.
    QList<LauncherWindow*> openWindows() const;
    void markClosed(LauncherWindow* window);
    int size() const;
    bool isEmpty() const;
    // The window at a service page index, or null outside the list.
    LauncherWindow* at(int index) const;

    // Blocks the calling thread (never the main thread) until no window is listed.
    void waitUntilEmpty();

    // Main thread. The current window is the open launcher window on screen that was activated
    // last, by the launcher or by the window system; a hidden or closed one never is, and while
    // any listed window is on screen one of them is. The window system reports activation later
    // and asynchronously, so a window the launcher has just shown and activated counts from that
    // moment: a command that follows a launch acts on that launch's window, and a late report of
    // an earlier activation does not take its place.
    LauncherWindow* current() const;
    void noteShownAndActivated(LauncherWindow* window);

private:
    void onFocusWindowChanged(QWindow* focused);
    LauncherWindow* listedWindowOf(const QWindow* handle) const;
    // The HbbTV library's own window class ("YVKWindow") answers for itself.
    static bool hbbtvLibraryWindowIsActive();

    // Standard primitives, so that the thread sanitizer sees every hand-over of the list.
    mutable std::mutex m_mutex;
    std::condition_variable m_emptied;
    QList<LauncherWindow*> m_windows;
    QList<LauncherWindow*> m_closed;
    QPointer<LauncherWindow> m_justActivated;
    // Main thread: the order in which the launcher activated its windows, so that a late
    // report of an earlier activation is recognised as stale.
    QHash<const LauncherWindow*, quint64> m_activationSerial;
    quint64 m_lastActivationSerial = 0;
};

#endif
