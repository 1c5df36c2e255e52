// The see-through overlays: they clear what lies under them, and the widget one stays shown while
// asked to as long as its parent is shown.
#include "page/orlixgrahicswidget.h"
#include "page/orlixwidget.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QtTest>

namespace {

// QRect's right edge is left + width - 1, so the last column is 149, and the centre rounds down to
// (99, 99).
const QRect kHole(50, 50, 100, 100);

// The picture is first filled blue, so a pixel that is neither red nor blue was cleared.
QImage paintedOverBlue(const std::function<void(QImage&)>& render)
{
    // The format has an alpha channel, so a cleared pixel can be told from an opaque black one.
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::blue);
    render(image);
    return image;
}

// A failed QCOMPARE returns from this helper alone; the calling test is marked as failed but runs
// on.
void verifyHoleCleared(const QImage& image)
{
    QCOMPARE(image.pixel(kHole.center()), qRgba(0, 0, 0, 0));
    // The corner shows that clearing starts right at the edge of the rectangle, not just around
    // its middle.
    QCOMPARE(image.pixel(kHole.topLeft()), qRgba(0, 0, 0, 0));
    QCOMPARE(QColor(image.pixel(10, 10)), QColor(Qt::red));
    // This point is (154, 99), five pixels past the last cleared column, so red here shows that
    // the clearing does not spill sideways.
    QCOMPARE(QColor(image.pixel(kHole.right() + 5, kHole.center().y())), QColor(Qt::red));
}

// A hole over the middle of a parent that is about to be shown.
orlixWidget* addHole(QWidget& parent)
{
    parent.resize(200, 200);
    // The parent deletes the overlay, so the returned pointer is good only while the caller's
    // parent widget lives.
    auto* hole = new orlixWidget(&parent, Qt::WindowFlags());
    hole->setGeometry(kHole);
    return hole;
}

} // namespace

class tst_TransparentOverlay : public QObject {
    Q_OBJECT

private slots:
    void widgetClearsItsAreaOverColouredParent()
    {
        QWidget parent;
        orlixWidget* hole = addHole(parent);
        QPalette palette = parent.palette();
        palette.setColor(QPalette::Window, Qt::red);
        parent.setPalette(palette);
        // A palette colour alone does not make a plain child-bearing widget paint it in every
        // case; with auto fill the red is drawn before the overlay clears its part.
        parent.setAutoFillBackground(true);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));

        QCOMPARE(hole->objectName(), QString("Transparent"));
        QVERIFY(!hole->isEnabled());
        // Rendering the parent draws its background and then its children into the same image, so
        // the overlay works on red pixels that are already there.
        verifyHoleCleared(paintedOverBlue([&parent](QImage& image) { parent.render(&image); }));
    }

    void widgetHideFollowsVisibleFlag_data()
    {
        QTest::addColumn<bool>("visibleFlag");
        QTest::addColumn<bool>("parentShown");
        QTest::addColumn<bool>("staysShown");
        QTest::newRow("flag set, parent shown") << true << true << true;
        QTest::newRow("flag clear, parent shown") << false << true << false;
        QTest::newRow("flag set, parent hidden") << true << false << false;
    }

    // The overlay is told to hide while its parent is shown or hidden, and the outcome is read
    // once the parent is shown again.
    void widgetHideFollowsVisibleFlag()
    {
        QFETCH(bool, visibleFlag);
        QFETCH(bool, parentShown);
        QFETCH(bool, staysShown);

        QWidget parent;
        orlixWidget* hole = addHole(parent);
        QVERIFY(!hole->getVisibleFlag());
        hole->setVisibleFlag(visibleFlag);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        if (!parentShown)
            parent.hide();

        hole->hide();
        // Showing a parent also shows its children, except those hidden explicitly. With the
        // parent shown in every row, the visibility below depends on whether the overlay took the
        // hide() call.
        parent.show();
        QCOMPARE(hole->isVisible(), staysShown);
        QCOMPARE(hole->isHidden(), !staysShown);
    }

    // With no parent there is nothing whose being shown could hold the overlay up, so hide() works
    // even with the flag set. The frameless hint comes from the class itself, as the test passes
    // empty flags.
    void topLevelWidgetHidesDespiteFlag()
    {
        orlixWidget hole(nullptr, Qt::WindowFlags());
        QVERIFY(hole.windowFlags() & Qt::FramelessWindowHint);
        hole.setVisibleFlag(true);
        hole.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hole));
        hole.hide();
        QVERIFY(!hole.isVisible());
    }

    void graphicsWidgetClearsItsAreaOverColouredItem()
    {
        QGraphicsScene scene(0, 0, 200, 200);
        scene.addRect(0, 0, 200, 200, Qt::NoPen, Qt::red);
        auto* hole = new orlixGrahicsWidget(nullptr, Qt::WindowFlags());
        hole->setGeometry(kHole);
        // The scene takes ownership here. Items without a Z value stack in the order they were
        // added, so the overlay must come after the red rectangle to paint over it.
        scene.addItem(hole);

        QCOMPARE(hole->objectName(), QString("Transparent"));
        verifyHoleCleared(paintedOverBlue([&scene](QImage& image) {
            QPainter painter(&image);
            // Scene and image are both 200 by 200, so scene coordinates and image pixels match one
            // to one and the same hole check serves both overlays.
            scene.render(&painter);
        }));
        hole->paint(nullptr, nullptr, nullptr); // no painter: nothing to do
    }
};

QTEST_MAIN(tst_TransparentOverlay)
#include "tst_transparentoverlay.moc"
