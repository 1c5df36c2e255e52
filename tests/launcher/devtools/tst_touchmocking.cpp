// Touch mocking of a developer window: mouse presses and Ctrl+F become touch events that the
// page's script receives.
#include "devtools/developerchrome.h"
#include "devtools/developertools.h"
#include "devtools/findbar.h"
#include "shownwindow.h"
#include "testenvironment.h"

#include <QtTest>

namespace {

// Logs each event as its type and its points, such as "touchstart 30:40 200:100" for two fingers.
// A touchend reads changedTouches, because a lifted finger is no longer in touches. The zero
// margin and the tall body let presses near the top left corner land on the body.
const char kTouchLog[] =
    "<body style='margin:0;height:600px'><script>window.touches = [];"
    "['touchstart', 'touchmove', 'touchend'].forEach(function (type) {"
    "  document.addEventListener(type, function (e) {"
    "    var list = type === 'touchend' ? e.changedTouches : e.touches; var at = [];"
    "    for (var i = 0; i < list.length; ++i) at.push(list[i].clientX + ':' + list[i].clientY);"
    "    touches.push(type + ' ' + at.join(' '));"
    "  });"
    "});</script></body>";

void sendMouse(QWidget* target, QEvent::Type type, const QPoint& pos, Qt::MouseButtons held)
{
    // button is what caused the event and held is what is down after it, so a release has
    // LeftButton as its button and NoButton as held. A move is caused by no button.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, target->mapToGlobal(pos), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

class tst_TouchMocking : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_env.reset(new TestEnvironment("[SETTINGS]\n")); }

    // Runs before each test, so each one starts with a new window, mocking not yet switched on and
    // an empty touch log.
    void init()
    {
        WindowOptions developer;
        developer.useUiMode = 0;
        m_window.reset(new ShownWindow(developer));
        m_tools = DeveloperTools::attach(m_window->get());
        QVERIFY(m_tools);
        QVERIFY(m_window->show(kTouchLog));
    }

    void cleanup() { m_window.reset(); }

    void offUntilSwitchedOn()
    {
        QWidget* view = m_window->pointerTarget();
        sendMouse(view, QEvent::MouseButtonPress, QPoint(30, 40), Qt::LeftButton);
        sendMouse(view, QEvent::MouseButtonRelease, QPoint(30, 40), Qt::NoButton);
        QCOMPARE(touchLog(), QStringList());
    }

    void mouseDragBecomesOneFinger()
    {
        m_tools->setTouchMocking(true);
        // Fetched after mocking is switched on, and used for the whole drag, so that all the
        // events go to one widget.
        QWidget* view = m_window->pointerTarget();
        sendMouse(view, QEvent::MouseButtonPress, QPoint(30, 40), Qt::LeftButton);
        sendMouse(view, QEvent::MouseMove, QPoint(35, 42), Qt::NoButton); // not held: no touch
        sendMouse(view, QEvent::MouseMove, QPoint(50, 60), Qt::LeftButton);
        sendMouse(view, QEvent::MouseButtonRelease, QPoint(50, 60), Qt::NoButton);
        QCOMPARE(touchLog(), QStringList({"touchstart 30:40", "touchmove 50:60", "touchend 50:60"}));

        m_tools->setTouchMocking(false);
        sendMouse(view, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton);
        // Still the three entries of the drag: a press after switching off adds nothing.
        QCOMPARE(touchLog().size(), 3);
    }

    void controlFPutsDownAndLiftsASecondFinger()
    {
        m_tools->setTouchMocking(true);
        QWidget* view = m_window->pointerTarget();
        // The second finger goes down where the cursor is. The mouse events sent by the test do
        // not move the real cursor, so it is placed at 200:100 beforehand.
        QCursor::setPos(view->mapToGlobal(QPoint(200, 100)));
        sendMouse(view, QEvent::MouseButtonPress, QPoint(30, 40), Qt::LeftButton);
        QTest::keyClick((*m_window)->getView(), Qt::Key_F, Qt::ControlModifier);
        sendMouse(view, QEvent::MouseMove, QPoint(40, 40), Qt::LeftButton);
        // The same keys now lift the finger again. The touchend carries 200:100 alone, since the
        // mouse's point is still down.
        QTest::keyClick((*m_window)->getView(), Qt::Key_F, Qt::ControlModifier);
        sendMouse(view, QEvent::MouseButtonRelease, QPoint(40, 40), Qt::NoButton);
        // Lifting the second finger sends point 0 again in its last state, a move.
        QCOMPARE(touchLog(), QStringList({"touchstart 30:40", "touchstart 30:40 200:100", "touchmove 40:40 200:100",
                                          "touchend 200:100", "touchmove 40:40", "touchend 40:40"}));
        QTest::keyClick((*m_window)->getView(), Qt::Key_F); // without Control: no finger
        QCOMPARE(touchLog().size(), 6);
        // While mocking, Ctrl+F is the finger's, not the shortcut of the developer's find bar;
        // once mocking is off it is the find bar's again.
        FindBar* findBar = m_tools->chrome()->findBar();
        QVERIFY(findBar->isHidden());
        m_tools->setTouchMocking(false);
        QTest::keyClick((*m_window)->getView(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(findBar->isVisible());
        QCOMPARE(touchLog().size(), 6);
    }

    // cleanup() has already run for the last test, so no window is left when the environment goes.
    void cleanupTestCase() { m_env.reset(); }

private:
    // Reads the page's array anew on each call, so the result covers everything logged since
    // init() loaded the page.
    QStringList touchLog() const { return m_window->eval("touches").toStringList(); }

    QScopedPointer<TestEnvironment> m_env;
    QScopedPointer<ShownWindow> m_window;
    // Set again by init() for each window and not deleted by the test.
    DeveloperTools* m_tools = nullptr;
};

QTEST_MAIN(tst_TouchMocking)
#include "tst_touchmocking.moc"
