/*
 * Keeps a list of at most two touch points and sends it as a touch event each time the mouse or
 * the second finger changes it. handle() sorts the incoming events: mouse events update point 0
 * through followMouse(), and the key toggles point 1. Both ways end in sendTouchEvent(), which
 * derives the event type from the list and afterwards removes what was released. A point's place
 * in the list is not its id, so points are looked up with indexOfPoint().
 */
#include "devtools/touchmocking.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTouchDevice>
#include <QWidget>

namespace {

QTouchDevice* mockTouchScreen()
{
    static QTouchDevice* device = [] {
        QTouchDevice* screen = new QTouchDevice(); // lives as long as the events that name it
        screen->setName("YVKLauncher touch mock");
        screen->setType(QTouchDevice::TouchScreen);
        return screen;
    }();
    return device;
}

bool movesWithLeftButton(const QEvent* event)
{
    // A move event carries the held buttons in buttons(); its button() is always Qt::NoButton.
    return event->type() == QEvent::MouseMove
        && (static_cast<const QMouseEvent*>(event)->buttons() & Qt::LeftButton);
}

} // namespace

void TouchMocking::handle(const QEvent* event, QWidget* view, QObject* target)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // Qt delivers the second press of a double click as this type, so without it the second tap
    // would have a release but no press.
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
        followMouse(event);
        sendTouchEvent(target);
        break;
    case QEvent::MouseMove:
        if (movesWithLeftButton(event)) {
            followMouse(event);
            sendTouchEvent(target);
        }
        break;
    case QEvent::KeyPress: {
        if (isSecondFingerKey(static_cast<const QKeyEvent*>(event)))
            toggleSecondFinger(view, target);
        break;
    }
    default:
        break;
    }
}

bool TouchMocking::isSecondFingerKey(const QKeyEvent* key)
{
    // The modifiers are compared as a whole, so Ctrl+Shift+F does not match.
    return key->key() == Qt::Key_F && key->modifiers() == Qt::ControlModifier;
}

void TouchMocking::followMouse(const QEvent* event)
{
    const QMouseEvent* mouse = static_cast<const QMouseEvent*>(event);
    QTouchEvent::TouchPoint point(0);
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
        point.setState(Qt::TouchPointReleased);
        break;
    case QEvent::MouseMove:
        point.setState(Qt::TouchPointMoved);
        break;
    default:
        point.setState(Qt::TouchPointPressed);
        break;
    }
    point.setScreenPos(mouse->globalPos());
    point.setPos(mouse->pos());
    point.setPressure(1);
    const int index = indexOfPoint(0);
    // The point is replaced where it stands. When the second finger went down first, the list is
    // point 1, then point 0, and a mouse move has to update index 1.
    if (index >= 0)
        m_mockTouchPoints[index] = point;
    else
        m_mockTouchPoints.append(point);
}

void TouchMocking::toggleSecondFinger(QWidget* view, QObject* target)
{
    const int index = indexOfPoint(1);
    if (index >= 0) {
        // The release has to be sent while the point is still in the list; sendTouchEvent() then
        // takes it out, so the next toggle finds no point 1 and puts a new one down.
        m_mockTouchPoints[index].setState(Qt::TouchPointReleased);
        sendTouchEvent(target);
        return;
    }
    QTouchEvent::TouchPoint point(1);
    point.setState(Qt::TouchPointPressed);
    point.setScreenPos(QCursor::pos());
    point.setPos(view ? QPointF(view->mapFromGlobal(QCursor::pos())) : QPointF(QCursor::pos()));
    point.setPressure(1);
    m_mockTouchPoints.append(point);
    sendTouchEvent(target);
    // Looked up again because sending can remove entries. The finger has been announced as pressed
    // once; from now on it is reported as resting while the mouse moves point 0.
    const int added = indexOfPoint(1);
    if (added >= 0)
        m_mockTouchPoints[added].setState(Qt::TouchPointStationary);
}

int TouchMocking::indexOfPoint(int id) const
{
    for (int i = 0; i < 2 && i < m_mockTouchPoints.size(); ++i) {
        if (m_mockTouchPoints.at(i).id() == id)
            return i;
    }
    return -1;
}

QEvent::Type TouchMocking::touchType() const
{
    // Only a lone point can begin or end a sequence. With the mouse held, a second finger going
    // down gives two points and thus TouchUpdate, and so does lifting one of two; lifting the last
    // one gives TouchEnd.
    if (m_mockTouchPoints.size() == 1 && m_mockTouchPoints.first().state() == Qt::TouchPointPressed)
        return QEvent::TouchBegin;
    if (m_mockTouchPoints.size() == 1 && m_mockTouchPoints.first().state() == Qt::TouchPointReleased)
        return QEvent::TouchEnd;
    return QEvent::TouchUpdate;
}

void TouchMocking::sendTouchEvent(QObject* target)
{
    if (m_mockTouchPoints.isEmpty())
        return;
    // The event wants the union of all point states, for example Moved and Stationary together
    // when the mouse drags beside a resting second finger.
    Qt::TouchPointStates states;
    for (const QTouchEvent::TouchPoint& point : m_mockTouchPoints)
        states |= point.state();
    QTouchEvent touch(touchType(), mockTouchScreen(), Qt::NoModifier, states, m_mockTouchPoints);
    if (target)
        QApplication::sendEvent(target, &touch);
    if (m_mockTouchPoints.first().state() == Qt::TouchPointReleased)
        m_mockTouchPoints.removeAt(0);
    if (m_mockTouchPoints.size() >= 2 && m_mockTouchPoints.at(1).state() == Qt::TouchPointReleased)
        m_mockTouchPoints.removeAt(1);
}
