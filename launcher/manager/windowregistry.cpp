/*
 * Keeps the application windows in the order they were appended, with marks for those closing, and
 * works out which one is current. One mutex guards the lists, so other threads can take copies or
 * wait until no window is left. Launcher activations and focus reports draw numbers from one
 * rising counter, and the open, visible window with the highest number is current. The registry
 * deletes no window, and the mutex protects the lists, not the windows they point to.
 */
#include "manager/windowregistry.h"

#include "tracesink.h"
#include "window/launcherwindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWindow>

WindowRegistry::WindowRegistry(QObject* parent)
    : QObject(parent)
{
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &WindowRegistry::onFocusWindowChanged);
}

void WindowRegistry::append(LauncherWindow* window)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_windows.append(window);
}

// Drops the close mark and the serial too, so that a later window at the same address does not
// inherit them. False means the window was not listed.
bool WindowRegistry::remove(LauncherWindow* window)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const bool listed = m_windows.removeAll(window) > 0;
    m_closed.removeAll(window);
    m_activationSerial.remove(window);
    if (m_windows.isEmpty())
        m_emptied.notify_all();
    return listed;
}

void WindowRegistry::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_windows.clear();
    m_closed.clear();
    m_activationSerial.clear();
    m_emptied.notify_all();
}

QList<LauncherWindow*> WindowRegistry::snapshot() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_windows;
}

QList<LauncherWindow*> WindowRegistry::openWindows() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QList<LauncherWindow*> open;
    for (LauncherWindow* window : m_windows) {
        if (!m_closed.contains(window))
            open.append(window);
    }
    return open;
}

void WindowRegistry::markClosed(LauncherWindow* window)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A marked window still counts in size() and still holds up waitUntilEmpty; only remove or
    // clear ends that.
    if (m_windows.contains(window) && !m_closed.contains(window))
        m_closed.append(window);
}

int WindowRegistry::size() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_windows.size();
}

bool WindowRegistry::isEmpty() const
{
    // Leaves the locking to size(); taking the mutex here as well would deadlock, since it is not
    // recursive.
    return size() == 0;
}

LauncherWindow* WindowRegistry::at(int index) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return index >= 0 && index < m_windows.size() ? m_windows.at(index) : nullptr;
}

void WindowRegistry::waitUntilEmpty()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d], m_qlUiList.size()=%d\n", "waitAllWebAppClosed", __LINE__,
                m_windows.size());
    if (m_windows.isEmpty())
        return;
    fprintf_ptr(stderr, "###  orlixWebManager::%s[%4d], going to m_wcondAppTermination.wait()...\n",
                "waitAllWebAppClosed", __LINE__);
    // The wait releases the mutex, so remove can get in from another thread. The condition is
    // tested again after each wake-up, which covers spurious ones.
    m_emptied.wait(lock, [this] { return m_windows.isEmpty(); });
    fprintf_ptr(stderr, "###  orlixWebManager::%s[%4d], resume from m_wcondAppTermination.wait()...\n",
                "waitAllWebAppClosed", __LINE__);
}

LauncherWindow* WindowRegistry::current() const
{
    if (hbbtvLibraryWindowIsActive())
        return nullptr;
    // The open window on screen that was activated last: the keyboard, a dialog or a window of
    // another program taking the focus, a window closing or hiding never leaves the viewer's
    // application without a current window while one is still on screen.
    LauncherWindow* latest = nullptr;
    quint64 latestSerial = 0;
    for (LauncherWindow* window : openWindows()) {
        const quint64 serial = m_activationSerial.value(window, 0);
        // The test for a null latest lets a window never activated, with serial 0, be chosen when
        // no better one exists. With A at 3 and B at 5, B is current; once B is hidden, A is.
        if (window->isVisible() && (!latest || serial > latestSerial)) {
            latest = window;
            latestSerial = serial;
        }
    }
    return latest;
}

void WindowRegistry::noteShownAndActivated(LauncherWindow* window)
{
    // Remembered so that the focus report following this activation does not draw a second number.
    m_justActivated = window;
    m_activationSerial.insert(window, ++m_lastActivationSerial);
}

void WindowRegistry::onFocusWindowChanged(QWindow* focused)
{
    LauncherWindow* window = listedWindowOf(focused);
    if (!window)
        return; // the keyboard, a dialog: the application under it stays current
    // Suppose A gets 1 and B gets 2 from the launcher. A late report for A is ignored because 1 <
    // 2; B's own report just clears the mark. If A gains the focus after that, it gets 3 and
    // becomes current.
    if (window == m_justActivated) {
        m_justActivated.clear();
        return;
    }
    // The late report of a window the launcher activated before its latest one is stale.
    if (m_justActivated && m_activationSerial.value(window, 0) < m_activationSerial.value(m_justActivated, 0))
        return;
    m_activationSerial.insert(window, ++m_lastActivationSerial);
}

LauncherWindow* WindowRegistry::listedWindowOf(const QWindow* handle) const
{
    if (!handle)
        return nullptr;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (LauncherWindow* window : m_windows) {
        if (window->windowHandle() == handle)
            return window;
    }
    return nullptr;
}

bool WindowRegistry::hbbtvLibraryWindowIsActive()
{
    QWidget* active = QApplication::activeWindow();
    if (!active || qstrcmp(active->metaObject()->className(), "YVKWindow") != 0)
        return false;
    fprintf_ptr(stderr, "###  orlixWebManager::%s[%4d], QApplication::activeWindow() returns HbbTV's YVKWindow! bypass this.",
                "getCurrentLauncherWindow", __LINE__);
    return true;
}
