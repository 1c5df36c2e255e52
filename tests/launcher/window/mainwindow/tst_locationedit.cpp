// The address field: the progress bar painted behind the text, its clearing and the page icon.
#include "window/locationedit.h"

#include <QLabel>
#include <QtTest>

namespace {
const QColor kProgressColour(120, 180, 240);

// A plain colour brush has no gradient and gives a null pointer, which becomes an empty list.
// Empty therefore means that no bar is shown.
QGradientStops stopsOf(const LocationEdit& edit)
{
    const QGradient* gradient = edit.palette().brush(QPalette::Base).gradient();
    return gradient ? gradient->stops() : QGradientStops();
}
} // namespace

class tst_LocationEdit : public QObject {
    Q_OBJECT

private slots:
    void progressGradient_data()
    {
        const QColor background = QApplication::palette().color(QPalette::Base);
        QTest::addColumn<int>("progress");
        QTest::addColumn<QGradientStops>("stops");
        QTest::newRow("none") << 0 << QGradientStops();
        // The bar's colour runs flat from 0 to 0.4 and the background starts at 0.401. The tiny
        // gap makes a hard edge instead of a fade.
        QTest::newRow("40") << 40
                            << QGradientStops {{0, kProgressColour}, {0.4, kProgressColour}, {0.401, background}};
        // A full bar leaves no room for background, so it has two stops and not three. The next
        // test recognises a full bar by this.
        QTest::newRow("100") << 100 << QGradientStops {{0, kProgressColour}, {1, kProgressColour}};
    }

    void progressGradient()
    {
        QFETCH(int, progress);
        QFETCH(QGradientStops, stops);
        LocationEdit edit;
        edit.resize(300, 30);
        edit.setProgress(progress);
        // grab() paints the field without showing it, so the palette is looked at after a paint.
        edit.grab();
        const QGradientStops painted = stopsOf(edit);
        // The sizes are compared first because the loop indexes both lists.
        QCOMPARE(painted.size(), stops.size());
        for (int i = 0; i < stops.size(); ++i) {
            QVERIFY2(qFuzzyCompare(painted[i].first, stops[i].first), qPrintable(QString::number(painted[i].first)));
            QCOMPARE(painted[i].second, stops[i].second);
        }
        if (stops.isEmpty())
            QCOMPARE(edit.palette().brush(QPalette::Base).color(), QApplication::palette().color(QPalette::Base));
    }

    // A full bar clears itself shortly after it is shown, unless a new value came in between.
    void fullBarClears_data()
    {
        QTest::addColumn<int>("nextProgress"); // -1: none
        QTest::newRow("left alone") << -1;
        QTest::newRow("new load at 30") << 30;
    }

    void fullBarClears()
    {
        QFETCH(int, nextProgress);
        LocationEdit edit;
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        edit.setProgress(100);
        QTRY_COMPARE(stopsOf(edit).size(), 2);
        if (nextProgress < 0) {
            QTRY_VERIFY(stopsOf(edit).isEmpty());
            QCOMPARE(edit.palette().brush(QPalette::Base).color(), QApplication::palette().color(QPalette::Base));
            return;
        }
        edit.setProgress(nextProgress);
        // This gives the clearing that belonged to the full bar time to strike, if the new value
        // had not called it off.
        QTest::qWait(500);
        QCOMPARE(stopsOf(edit).size(), 3);
        // The second stop marks the end of the bar: 30 percent gives 0.3.
        QVERIFY(qFuzzyCompare(stopsOf(edit)[1].first, nextProgress / 100.0));
    }

    void pageIcon()
    {
        LocationEdit edit;
        auto* label = edit.findChild<QLabel*>();
        QVERIFY(label);
        QCOMPARE(label->size(), QSize(16, 16));
        const QImage defaultIcon = label->pixmap(Qt::ReturnByValue).toImage();
        QVERIFY(!defaultIcon.isNull());
        QCOMPARE(defaultIcon, QPixmap(":/favicon.png").toImage());

        // The icon is twice the label's size, so it has to be scaled down. Pixel (8, 8) is then in
        // the middle of the 16 by 16 result.
        QPixmap red(32, 32);
        red.fill(Qt::red);
        edit.setPageIcon(QIcon(red));
        QCOMPARE(label->pixmap(Qt::ReturnByValue).size(), QSize(16, 16));
        QCOMPARE(label->pixmap(Qt::ReturnByValue).toImage().pixelColor(8, 8), QColor(Qt::red));

        // A null icon does not blank the label but brings the default picture back.
        edit.setPageIcon(QIcon());
        QCOMPARE(label->pixmap(Qt::ReturnByValue).toImage(), defaultIcon);
    }
};

QTEST_MAIN(tst_LocationEdit)
#include "tst_locationedit.moc"
