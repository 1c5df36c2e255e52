/*
 * Finds the UI size from the hardware layer or a screen, and holds requested rectangles to a given
 * size.
 */
#include "uiresolution.h"

#include "toolkit/webengineextensions.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

QSize UiResolution::size(const QWidget* near)
{
    const QSize layer = hardwareLayerSize();
    if (layer.isValid() && !layer.isEmpty())
        return layer;
    QScreen* screen = near && near->screen() ? near->screen() : QGuiApplication::primaryScreen();
    const QSize screenSize = screen ? screen->size() : QSize();
    // Each dimension is raised separately: 1920 x 600 becomes 1920 x 720, and without a screen the
    // result is 1280 x 720.
    return screenSize.expandedTo(QSize(1280, 720));
}

QRect UiResolution::clamp(int x, int y, int width, int height, const QSize& ui)
{
    if (width <= 0 || height <= 0 || ui.isEmpty())
        return QRect();
    // For a 1280 x 720 UI, a 1600 x 400 request at (2000, -900) becomes 1280 x 400 at (1280,
    // -720).
    return QRect(std::clamp(x, -ui.width(), ui.width()), std::clamp(y, -ui.height(), ui.height()),
                 std::min(width, ui.width()), std::min(height, ui.height()));
}
