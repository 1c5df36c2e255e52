// The window operations of the platform's Qt and its cursor switch, on real widgets.
#include "toolkit/qwsserver.h"
#include "toolkit/widgetextensions.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

class WidgetExtensionsTest : public QObject
{
    Q_OBJECT

private slots:
    void changeResolutionSizesTheWindow();
    void putAtopAStayOnTopWindowStaysOnTopToo();
    void hidingTheCursorTwiceNeedsOneShow();
};

void WidgetExtensionsTest::changeResolutionSizesTheWindow()
{
    QWidget window;
    window.show();
    changeResolution(&window, 1280, 720);
    QCOMPARE(window.size(), QSize(1280, 720));
    // A width of zero makes the whole request void: the height is not applied on its own and the
    // size stays 1280 by 720.
    changeResolution(&window, 0, 720);
    QCOMPARE(window.size(), QSize(1280, 720));
    changeResolution(nullptr, 640, 480);
}

void WidgetExtensionsTest::putAtopAStayOnTopWindowStaysOnTopToo()
{
    QWidget application;
    application.setWindowFlag(Qt::WindowStaysOnTopHint);
    application.show();
    QWidget plain;
    plain.show();
    QWidget keyboard;
    // The operations are given this child, but the flags and visibility checked below are those of
    // the window that contains it.
    auto* keyboardView = new QWidget(&keyboard);
    keyboard.show();

    windowPutAtop(keyboardView, &plain);
    QVERIFY(!keyboard.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    windowPutAtop(keyboardView, &application);
    QVERIFY(keyboard.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Changing a window's flags in Qt hides it, so this checks that the window was shown again
    // afterwards.
    QVERIFY(keyboard.isVisible());

    windowLowerToBottom(keyboardView);
    windowRaiseToTop(keyboardView);
    windowPutAtop(nullptr, &application);
    QVERIFY(keyboard.isVisible());
}

// Override cursors in Qt form a stack. If each hide pushed one, a single show would leave a blank
// cursor behind; instead the second hide and the second show change nothing.
void WidgetExtensionsTest::hidingTheCursorTwiceNeedsOneShow()
{
    QVERIFY(QWSServer::isCursorVisible());
    QWSServer::setCursorVisible(false);
    QWSServer::setCursorVisible(false);
    QVERIFY(!QWSServer::isCursorVisible());
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::BlankCursor);

    QWSServer::setCursorVisible(true);
    QVERIFY(QWSServer::isCursorVisible());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QWSServer::setCursorVisible(true);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

QTEST_MAIN(WidgetExtensionsTest)
#include "widgetextensions_test.moc"
