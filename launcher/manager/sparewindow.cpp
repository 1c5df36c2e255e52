/*
 * Holds at most one prepared window: a single-shot timer leads to prepare, which fills m_window,
 * and take or drop empties it again. A taken window belongs to the caller; one still held is
 * deleted by drop.
 */
#include "manager/sparewindow.h"

#include "window/launcherwindow.h"

#include <utility>

SpareWindow::SpareWindow(ContextSource context, MemoryAllows memoryAllows, QObject* parent)
    : QObject(parent)
    , m_context(std::move(context))
    , m_memoryAllows(std::move(memoryAllows))
{
    m_prepareTimer.setSingleShot(true);
    connect(&m_prepareTimer, &QTimer::timeout, this, &SpareWindow::prepare);
}

SpareWindow::~SpareWindow()
{
    drop();
}

LauncherWindow* SpareWindow::take(const WindowOptions& options)
{
    m_prepareTimer.stop();
    if (!m_window || !LauncherWindow::spareFits(options))
        return nullptr;
    LauncherWindow* window = std::exchange(m_window, nullptr);
    window->takeApplication(options);
    return window;
}

void SpareWindow::prepareAfter(int delayMs)
{
    if (!m_window)
        m_prepareTimer.start(delayMs);
}

void SpareWindow::drop()
{
    m_prepareTimer.stop();
    delete std::exchange(m_window, nullptr);
}

void SpareWindow::prepare()
{
    // An empty m_memoryAllows counts as permission. After a refusal nothing is tried again until
    // prepareAfter is called.
    if (m_window || (m_memoryAllows && !m_memoryAllows()))
        return;
    m_window = LauncherWindow::makeSpare(m_context());
}
