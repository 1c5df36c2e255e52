// The graphics-based web view: frame-rate reports, following the page's contents size, page-driven
// scrolling, the two flips and the rotation about the vertical axis.
#include "window/graphicswebview.h"
#include "window/webviewgraphicsbased.h"

#include <QPropertyAnimation>
#include <QScrollBar>
#include <QStateMachine>
#include <QWebFrame>
#include <QWebPage>
#include <QtTest>

#include <memory>

namespace {

const QSize kViewSize(400, 300);
// With no margin and a fixed block size, the contents measure exactly 1000 by 2000, which the
// scene rectangles below rely on.
const QString kTallPage = "<html><body style='margin:0'>"
                          "<div id='block' style='width:1000px;height:2000px'></div></body></html>";

// Children are kept in the order they were added, so the last match is the newest animation. Null
// means that none is left, which the flip test uses to see that finished animations have deleted
// themselves.
QPropertyAnimation* newestAnimation(QObject* owner)
{
    const auto animations = owner->findChildren<QPropertyAnimation*>(QString(), Qt::FindDirectChildrenOnly);
    return animations.isEmpty() ? nullptr : animations.last();
}

} // namespace

// Each test, and each data row, gets a fresh page and a shown view of 400 by 300, so no rotation,
// scroll position or running animation carries over.
class tst_WebViewGraphicsBased : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_page.reset(new QWebPage);
        m_view.reset(new WebViewGraphicsBased(nullptr));
        m_view->setPage(m_page.get());
        m_view->resize(kViewSize);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        // The spy must exist before setHtml(), which can finish loading before it returns. The
        // count check covers that case; waiting alone would then time out.
        QSignalSpy loaded(m_page.get(), &QWebPage::loadFinished);
        m_page->mainFrame()->setHtml(kTallPage);
        QVERIFY(loaded.count() || loaded.wait(10000));
    }

    void cleanup()
    {
        // The view goes first because it still refers to the page.
        m_view.reset();
        m_page.reset();
    }

    void reportsFrameRateOnlyWhileMeasuring()
    {
        QSignalSpy reports(m_view.get(), &WebViewGraphicsBased::currentFPSUpdated);
        // The pause is longer than the one-second report interval, so a report sent while
        // measuring is off would turn up.
        QTest::qWait(1500);
        QCOMPARE(reports.count(), 0);

        QElapsedTimer clock;
        clock.start();
        m_view->setFrameRateMeasurementEnabled(true);
        QTRY_VERIFY_WITH_TIMEOUT(reports.count() >= 2, 15000);
        // Two reports at one per second take about two seconds; the limit of 1500 ms leaves room
        // for timer jitter and still catches reports that come twice as fast.
        QVERIFY2(clock.elapsed() >= 1500, "reports come about once per second, not faster");
        for (const QList<QVariant>& report : reports) {
            const int fps = report.at(0).toInt();
            QVERIFY2(fps > 0 && fps <= 100, qPrintable(QString::number(fps))); // sampled at 60 Hz
        }

        m_view->setFrameRateMeasurementEnabled(false);
        reports.clear();
        // Reports already received were cleared after switching off, so a count above zero here
        // means that measuring went on.
        QTest::qWait(1500);
        QCOMPARE(reports.count(), 0);
    }

    void followsContentsSizeAndReturnsToViewSize()
    {
        const QRectF viewRect(QPointF(0, 0), QSizeF(kViewSize));
        QCOMPARE(m_view->sceneRect(), viewRect);

        m_view->setResizesToContents(true);
        QCOMPARE(m_view->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        QCOMPARE(m_view->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        // While following the contents, the page is given the view's size as its preferred size
        // and the scene grows to whatever the layout then needs, here 1000 by 2000.
        QCOMPARE(m_page->preferredContentsSize(), kViewSize);
        QTRY_COMPARE(m_view->sceneRect(), QRectF(0, 0, 1000, 2000));

        setBlockHeight(3000);
        QTRY_COMPARE(m_view->sceneRect(), QRectF(0, 0, 1000, 3000));

        m_view->setResizesToContents(false);
        QCOMPARE(m_view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(m_view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // An invalid size is QWebPage's way of saying that no preferred size is set, so the layout
        // goes by the viewport again.
        QVERIFY(!m_page->preferredContentsSize().isValid());
        QCOMPARE(m_view->sceneRect(), viewRect);
        QCOMPARE(m_view->graphicsWebView()->geometry(), viewRect);

        // Without it the contents size no longer moves the scene, but the view's size does.
        setBlockHeight(4000);
        // The new height must have reached the page first; otherwise an unchanged scene would
        // prove nothing.
        QTRY_COMPARE(m_page->mainFrame()->contentsSize().height(), 4000);
        QCOMPARE(m_view->sceneRect(), viewRect);
        m_view->resize(500, 350);
        QTRY_COMPARE(m_view->sceneRect(), QRectF(0, 0, 500, 350));
        QCOMPARE(m_view->graphicsWebView()->geometry(), QRectF(0, 0, 500, 350));
    }

    void pageScrollMovesViewOnlyWhenFollowingContents_data()
    {
        QTest::addColumn<bool>("resizesToContents");
        QTest::addColumn<int>("horizontal");
        QTest::addColumn<int>("vertical");
        QTest::newRow("following contents") << true << 50 << 60;
        QTest::newRow("fitted to view") << false << 0 << 0;
    }

    void pageScrollMovesViewOnlyWhenFollowingContents()
    {
        QFETCH(bool, resizesToContents);
        QFETCH(int, horizontal);
        QFETCH(int, vertical);

        m_view->setResizesToContents(resizesToContents);
        // The scene is enlarged by hand in both rows. In the fitted row it would otherwise match
        // the view, and the scroll bars would stay at 0 whatever the handler did.
        m_view->setSceneRect(0, 0, 1000, 2000); // room to scroll either way
        QVERIFY(m_view->verticalScrollBar()->maximum() >= 60);

        // The signal carries how far the contents move, so negative amounts move the scroll bars
        // forward: -50 and -60 end at 50 and 60 when starting from 0.
        emit m_page->scrollRequested(-50, -60, QRect());
        QCOMPARE(m_view->horizontalScrollBar()->value(), horizontal);
        QCOMPARE(m_view->verticalScrollBar()->value(), vertical);
        QVERIFY(m_view->isInteractive());
    }

    // A flip started during another one must begin at the current angle and still end on a
    // multiple of 180, so the item never comes to rest askew.
    void flipDuringFlipTurnsToNextHalfTurn()
    {
        GraphicsWebView* item = m_view->graphicsWebView();
        m_view->animatedFlip();
        QPropertyAnimation* first = newestAnimation(m_view.get());
        QVERIFY(first);
        QCOMPARE(first->startValue().toReal(), 0.0);
        QCOMPARE(first->endValue().toReal(), 180.0);
        QCOMPARE(item->transformOriginPoint(), item->boundingRect().center());

        QTRY_VERIFY(item->rotation() > 0);
        // No events run between this reading and the next flip, so the angle cannot move on. The
        // fraction is cut off, as in the start value checked below.
        const int turned = int(item->rotation());
        m_view->animatedFlip();
        QPropertyAnimation* second = newestAnimation(m_view.get());
        QVERIFY(second && second != first);
        QCOMPARE(second->startValue().toReal(), qreal(turned));
        // Integer division finds the last half turn passed: 37 / 180 * 180 + 180 gives 180, while
        // an angle of exactly 180 gives 360.
        QCOMPARE(second->endValue().toReal(), qreal(turned / 180 * 180 + 180));

        QTRY_VERIFY_WITH_TIMEOUT(!newestAnimation(m_view.get()), 10000); // each deletes itself
        QCOMPARE(item->rotation(), qreal(turned / 180 * 180 + 180));

        m_view->animatedFlip();
        // The angle is not brought back below 360: from a rest at 180 the next flip aims for 360.
        QCOMPARE(newestAnimation(m_view.get())->endValue().toReal(), item->rotation() + 180);
    }

    void flipFromAnyAngleEndsOnNextHalfTurn_data()
    {
        QTest::addColumn<qreal>("rotation");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::newRow("part way") << qreal(90.9) << 90 << 180;
        QTest::newRow("flipped") << qreal(180) << 180 << 360;
        // 250.6 is cut to 250; 250 / 180 is 1, so the end is 180 + 180 = 360.
        QTest::newRow("past a half turn") << qreal(250.6) << 250 << 360;
    }

    void flipFromAnyAngleEndsOnNextHalfTurn()
    {
        QFETCH(qreal, rotation);
        QFETCH(int, start);
        QFETCH(int, end);
        // The angle is set directly, and just the start and end values are read, so the animation
        // need not run.
        m_view->graphicsWebView()->setRotation(rotation);
        m_view->animatedFlip();
        QPropertyAnimation* animation = newestAnimation(m_view.get());
        QCOMPARE(animation->startValue().toReal(), qreal(start));
        QCOMPARE(animation->endValue().toReal(), qreal(end));
    }

    // The axis is at x = 200, half the view's width. An edge lands at 200 plus its distance from
    // the axis times the cosine: at 90 degrees both edges meet at 200, at 180 the left edge moves
    // from 0 to 400.
    void yRotationTurnsAboutVerticalCentreLine_data()
    {
        QTest::addColumn<qreal>("angle");
        QTest::addColumn<qreal>("leftEdge");
        QTest::addColumn<qreal>("rightEdge");
        QTest::newRow("flat") << qreal(0) << qreal(0) << qreal(400);
        QTest::newRow("edge-on") << qreal(90) << qreal(200) << qreal(200);
        QTest::newRow("edge-on the other way") << qreal(-90) << qreal(200) << qreal(200);
        QTest::newRow("mirrored") << qreal(180) << qreal(400) << qreal(0);
    }

    void yRotationTurnsAboutVerticalCentreLine()
    {
        QFETCH(qreal, angle);
        QFETCH(qreal, leftEdge);
        QFETCH(qreal, rightEdge);

        // setProperty() returns true only for a property declared in the class. A misspelt name
        // would create a dynamic property and return false.
        QVERIFY(m_view->setProperty("yRotation", angle));
        QCOMPARE(m_view->property("yRotation").toReal(), angle);
        const QTransform transform = m_view->graphicsWebView()->transform();
        const QPointF left = transform.map(QPointF(0, 150));
        const QPointF right = transform.map(QPointF(400, 150));
        // The tolerance is there because the cosine of 90 degrees does not come out as exactly
        // zero in floating point.
        QVERIFY2(qAbs(left.x() - leftEdge) < 0.01, qPrintable(QString::number(left.x())));
        QVERIFY2(qAbs(right.x() - rightEdge) < 0.01, qPrintable(QString::number(right.x())));
        QVERIFY(qAbs(left.y() - 150) < 0.01); // the centre line stays in place
    }

    void yFlipTurnsEdgeOnMirrorsAndComesBackFlat()
    {
        QList<qreal> angles;
        QTimer sampler;
        // The view is sampled from outside while the machine runs. The list is declared before the
        // timer, so it outlives the connection that appends to it.
        connect(&sampler, &QTimer::timeout, [&] { angles.append(m_view->yRotation()); });
        sampler.start(10);

        m_view->animatedYFlip();
        // The machine can be looked up after the call because it starts through the event loop, so
        // the spy is in place before it can finish.
        auto* machine = m_view->findChild<QStateMachine*>();
        QVERIFY(machine);
        QSignalSpy finished(machine, &QStateMachine::finished);
        QVERIFY(finished.wait(15000));
        sampler.stop();

        QCOMPARE(m_view->yRotation(), 0.0);
        // This check must come first: on an empty list, minmax_element returns end iterators,
        // which must not be dereferenced.
        QVERIFY(!angles.isEmpty());
        const auto [lowest, highest] = std::minmax_element(angles.cbegin(), angles.cend());
        // Angles on both sides of zero and none past 90 show that the turn uses both edge-on
        // sides, and that no sample caught the item mirrored as it is at 180.
        QVERIFY2(*highest > 0 && *highest <= 90, qPrintable(QString::number(*highest)));
        QVERIFY2(*lowest < 0 && *lowest >= -90, qPrintable(QString::number(*lowest)));

        // The machine is kept and runs again on the next call.
        m_view->animatedYFlip();
        // The wait needs a new signal, so the first run's entry in the spy does not satisfy it.
        QVERIFY(finished.wait(15000));
        QCOMPARE(m_view->findChildren<QStateMachine*>().size(), 1);
        QCOMPARE(m_view->yRotation(), 0.0);
    }

private:
    // This works on the loaded page, where the block exists. The layout may follow later, so
    // callers poll for the new size.
    void setBlockHeight(int height)
    {
        m_page->mainFrame()->evaluateJavaScript(
            QString("document.getElementById('block').style.height = '%1px'").arg(height));
    }

    // Members are destroyed in reverse order, so the view declared below goes before the page, as
    // in cleanup().
    std::unique_ptr<QWebPage> m_page;
    std::unique_ptr<WebViewGraphicsBased> m_view;
};

QTEST_MAIN(tst_WebViewGraphicsBased)
#include "tst_webviewgraphicsbased.moc"
