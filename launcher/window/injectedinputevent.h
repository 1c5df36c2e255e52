// Copies of input events handed in from outside the event loop, addressed to a window's view.
#ifndef YVK_INJECTEDINPUTEVENT_H
#define YVK_INJECTEDINPUTEVENT_H

#include <QEvent>

class QWidget;

class InjectedInputEvent {
public:
    // A new copy of event (whose type is type) for view, which takes ownership when it is
    // posted; pointer positions follow the global position into the view. Null for any type
    // other than mouse press, release and move, wheel, key press and key release.
    static QEvent* copyFor(QWidget* view, const void* event, QEvent::Type type);
};

#endif
