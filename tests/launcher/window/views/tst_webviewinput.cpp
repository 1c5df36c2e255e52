// Pointer input on both kinds of view: what a press leaves for the page, and no context menu.
#include "window/graphicswebview.h"
#include "window/webviewgraphicsbased.h"
#include "window/webviewtraditional.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QWebFrame>
#include <QWebPage>
#include <QtTest>

#include <memory>

namespace {

enum class ViewKind { Traditional, GraphicsBased };

// One view of either kind showing a loaded page, with the object that handles its input.
struct ShownView {
    // This owns the whole view; the two plain pointers below lead to the view itself or to parts
    // of it and are good only as long as it lives.
    std::unique_ptr<QWidget> widget;
    QWidget* inputWidget = nullptr; // receives the pointer events
    QObject* pressTarget = nullptr; // carries what the last press left behind
};

// The page stays with the caller and must outlive the view. The function returns without waiting
// for the window, so callers wait for exposure before they send input.
ShownView showView(ViewKind kind, QWebPage* page)
{
    ShownView shown;
    if (kind == ViewKind::Traditional) {
        auto* view = new WebViewTraditional;
        view->setPage(page);
        shown.widget.reset(view);
        shown.inputWidget = view;
        shown.pressTarget = view;
    } else {
        auto* view = new WebViewGraphicsBased(nullptr);
        view->setPage(page);
        shown.widget.reset(view);
        // A graphics view gets its pointer events through its viewport, while the traces of a
        // press are left on the web item in the scene, so the two pointers differ here.
        shown.inputWidget = view->viewport();
        shown.pressTarget = view->graphicsWebView();
    }
    shown.widget->resize(300, 200);
    shown.widget->show();
    return shown;
}

} // namespace

// QTest keeps data columns as variants, so the enum must be declared as a metatype, at global
// scope and before a test uses it as a column.
Q_DECLARE_METATYPE(ViewKind)

class tst_WebViewInput : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_page.reset(new QWebPage);
        QSignalSpy loaded(m_page.get(), &QWebPage::loadFinished);
        // Short content can finish loading inside this call, so the next line accepts a signal
        // already counted as well as one still to come.
        m_page->mainFrame()->setHtml("<html><body><p>Some text to point at</p></body></html>");
        QVERIFY(loaded.count() || loaded.wait(10000));
    }

    void cleanup()
    {
        m_page.reset();
    }

    // Buttons and modifiers travel as plain integers, the same form in which the view's properties
    // are compared. The second row of each kind uses values other than the defaults, so a property
    // never set, which reads as 0, cannot pass.
    void pressLeavesButtonsAndModifiersOnView_data()
    {
        QTest::addColumn<ViewKind>("kind");
        QTest::addColumn<int>("buttonValue");
        QTest::addColumn<int>("modifierValues");
        for (ViewKind kind : {ViewKind::Traditional, ViewKind::GraphicsBased}) {
            const char* name = kind == ViewKind::Traditional ? "traditional" : "graphics";
            QTest::addRow("%s, plain left", name) << kind << int(Qt::LeftButton) << int(Qt::NoModifier);
            QTest::addRow("%s, shift+control middle", name)
                << kind << int(Qt::MiddleButton) << int(Qt::ShiftModifier | Qt::ControlModifier);
        }
    }

    void pressLeavesButtonsAndModifiersOnView()
    {
        QFETCH(ViewKind, kind);
        QFETCH(int, buttonValue);
        QFETCH(int, modifierValues);
        const auto button = Qt::MouseButton(buttonValue);
        const auto modifiers = Qt::KeyboardModifiers(modifierValues);

        // This local is destroyed when the test returns, before cleanup() deletes the page, which
        // keeps the page alive for as long as the view.
        ShownView shown = showView(kind, m_page.get());
        QVERIFY(QTest::qWaitForWindowExposed(shown.widget.get()));
        QTest::mousePress(shown.inputWidget, button, modifiers, QPoint(20, 20));
        // The properties are read between press and release, so they show what the press alone
        // left behind.
        QCOMPARE(shown.pressTarget->property("mouseButtons").toInt(), int(button));
        QCOMPARE(shown.pressTarget->property("keyboardModifiers").toInt(), int(modifiers));
        QTest::mouseRelease(shown.inputWidget, button, modifiers, QPoint(20, 20));
    }

    void rightClickShowsNoMenu_data()
    {
        QTest::addColumn<ViewKind>("kind");
        QTest::newRow("traditional") << ViewKind::Traditional;
        QTest::newRow("graphics") << ViewKind::GraphicsBased;
    }

    void rightClickShowsNoMenu()
    {
        QFETCH(ViewKind, kind);
        ShownView shown = showView(kind, m_page.get());
        QVERIFY(QTest::qWaitForWindowExposed(shown.widget.get()));

        // A menu would run its own event loop; close it from there so the test can tell.
        bool menuShown = false;
        QTimer menuCloser;
        // Timers keep firing in a menu's nested event loop. Without this closer a menu that opened
        // would block the test at the click.
        connect(&menuCloser, &QTimer::timeout, [&menuShown] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                menuShown = true;
                popup->close();
            }
        });
        menuCloser.start(20);

        const QPoint point(20, 20);
        // The click below goes to the top-level window, so a point in the viewport must first be
        // turned into the outer widget's coordinates.
        const QPoint windowPoint = shown.inputWidget->mapTo(shown.widget.get(), point);
        // Clicking on the window handle takes the path of real input, where Qt itself may derive a
        // context menu request from the right button. A click sent straight to the widget would
        // skip that step.
        QTest::mouseClick(shown.widget->windowHandle(), Qt::RightButton, Qt::KeyboardModifiers(), windowPoint);
        // Events still queued get their turn, and the closer can fire several times before the
        // flag is read.
        QTest::qWait(100);
        QVERIFY(!menuShown);

        // The request is left unhandled, so nothing above the view takes it as served.
        QContextMenuEvent request(QContextMenuEvent::Mouse, point, shown.inputWidget->mapToGlobal(point));
        // The request is also sent directly, so the check does not depend on whether the platform
        // made one from the click. Events start out accepted, so finding this one not accepted
        // means it was ignored on purpose.
        QApplication::sendEvent(shown.inputWidget, &request);
        QVERIFY(!request.isAccepted());
        QVERIFY(!menuShown);
    }

private:
    std::unique_ptr<QWebPage> m_page;
};

QTEST_MAIN(tst_WebViewInput)
#include "tst_webviewinput.moc"
