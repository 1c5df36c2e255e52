// Touch events made from the mouse, for trying touch pages on a set without a touch screen.
#ifndef YVK_TOUCHMOCKING_H
#define YVK_TOUCHMOCKING_H

#include <QList>
#include <QTouchEvent>

class QEvent;
class QKeyEvent;
class QWidget;

// Point 0 follows the mouse while its left button is held; point 1 is a fixed second finger
// that Ctrl+F puts down at the cursor and lifts again, so two-finger gestures can be tried.
class TouchMocking {
public:
    // Turns the mouse and Ctrl+F events among event into touch events sent to target; view
    // maps the cursor for the second finger. Never consumes the event.
    void handle(const QEvent* event, QWidget* view, QObject* target);

    // Sends the current points to target as one touch event, then drops released points.
    void sendTouchEvent(QObject* target);

    const QList<QTouchEvent::TouchPoint>& points() const { return m_mockTouchPoints; }

    // Ctrl+F, which puts the second finger down and lifts it again.
    static bool isSecondFingerKey(const QKeyEvent* key);

private:
    void followMouse(const QEvent* event);
    void toggleSecondFinger(QWidget* view, QObject* target);
    // The index (0 or 1) of the point with id, or -1.
    int indexOfPoint(int id) const;
    QEvent::Type touchType() const;

    QList<QTouchEvent::TouchPoint> m_mockTouchPoints;
};

#endif
