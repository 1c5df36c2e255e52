/*
 * Carries out the platform's window calls with stock QWidget ones, going through window() for
 * stacking because a child widget has no place of its own among top-level windows.
 */
#include "toolkit/widgetextensions.h"

#include <QWidget>

void changeResolution(QWidget* widget, int width, int height)
{
    if (widget && width > 0 && height > 0)
        widget->resize(width, height);
}

void windowPutAtop(QWidget* widget, QWidget* below)
{
    if (!widget)
        return;
    QWidget* window = widget->window();
    // A null below counts as not staying on top, which leaves a plain raise.
    const bool belowStaysOnTop = below && below->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    if (belowStaysOnTop && !window->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        // Changing the flags re-creates the native window and hides it.
        const bool wasVisible = window->isVisible();
        window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        if (wasVisible)
            window->show();
    }
    // Raising comes last, so that it acts on the window as re-created and shown.
    window->raise();
}

void windowRaiseToTop(QWidget* widget)
{
    if (widget)
        widget->window()->raise();
}

void windowLowerToBottom(QWidget* widget)
{
    if (widget)
        widget->window()->lower();
}
