/*
 * Rebuilds an outside input event as a new heap object that can be posted to a view and does not
 * depend on the original staying alive. The type argument alone decides how the untyped pointer is
 * cast, so it must match the event's real class.
 */
#include "window/injectedinputevent.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

QEvent* InjectedInputEvent::copyFor(QWidget* view, const void* event, QEvent::Type type)
{
    if (!view || !event)
        return nullptr;
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove: {
        const QMouseEvent* mouse = static_cast<const QMouseEvent*>(event);
        // The local position is worked out afresh for this view: a global (500, 300) over a view
        // whose corner is at (100, 50) becomes (400, 250).
        return new QMouseEvent(type, view->mapFromGlobal(mouse->globalPos()), mouse->globalPos(), mouse->button(),
                               mouse->buttons(), mouse->modifiers());
    }
    case QEvent::Wheel: {
        const QWheelEvent* wheel = static_cast<const QWheelEvent*>(event);
        const QPointF global = wheel->globalPosition();
        // Only the local position is rounded to whole pixels; the global one keeps its fraction.
        return new QWheelEvent(view->mapFromGlobal(global.toPoint()), global, wheel->pixelDelta(),
                               wheel->angleDelta(), wheel->buttons(), wheel->modifiers(), wheel->phase(),
                               wheel->inverted());
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const QKeyEvent* key = static_cast<const QKeyEvent*>(event);
        return new QKeyEvent(type, key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                             ushort(key->count()));
    }
    default:
        return nullptr;
    }
}
