// The window operations the platform's Qt adds to QWidget, as free functions on the widget.
//
//   changeResolution(w, x, y)   stands for  w->changeResolution(x, y)
//   windowPutAtop(w, below)     stands for  w->windowPutAtop(below)
//   windowRaiseToTop(w)         stands for  w->windowRaiseToTop()
//   windowLowerToBottom(w)      stands for  w->windowLowerToBottom()
//
// Stacking acts on the widget's top-level window with the stock calls. A null widget is ignored.
#ifndef YVK_WIDGETEXTENSIONS_H
#define YVK_WIDGETEXTENSIONS_H

class QWidget;

// The widget lays itself out for a UI of width x height: it takes that size. Sizes that are
// not positive are ignored.
void changeResolution(QWidget* widget, int width, int height);

// Raises the widget's window above the window of below; when that window stays on top, the
// widget's window is made to stay on top too, or it could never stand above it.
void windowPutAtop(QWidget* widget, QWidget* below);
void windowRaiseToTop(QWidget* widget);
void windowLowerToBottom(QWidget* widget);

#endif
