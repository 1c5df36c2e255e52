// The size of the set's user interface, and page requests held within it.
#ifndef YVK_UIRESOLUTION_H
#define YVK_UIRESOLUTION_H

#include <QRect>
#include <QSize>

class QWidget;

namespace UiResolution {

// The resolution the middleware set (the engine's hardware layer), or else the larger of the
// screen that shows near and 1280 x 720, the set's own UI size.
QSize size(const QWidget* near);

// A window rectangle a page asks for, held to the UI: no wider or taller than ui, its corner no
// further than one UI size from the origin. A null rectangle when the size is empty or negative.
QRect clamp(int x, int y, int width, int height, const QSize& ui);

} // namespace UiResolution

#endif
