/*
 * Hosts one web item in a scene and keeps the scene rectangle in step with the view's size or,
 * when m_resizesToContents is set, with the page's contents size. setPage connects the page's
 * signals, so that contents changes and scroll requests arrive here, and both slots ignore them in
 * the other mode. A timer drives the frame rate reports, while the two flips animate the item's
 * rotation and the yRotation property.
 */
#include "window/webviewgraphicsbased.h"

#include "window/graphicswebview.h"

#include <QFinalState>
#include <QGraphicsScene>
#include <QPropertyAnimation>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalTransition>
#include <QState>
#include <QStateMachine>
#include <QTimer>
#include <QWebFrame>
#include <QWebPage>

namespace {

const int kFrameRateIntervalMs = 1000;
const int kFlipDurationMs = 1000;

} // namespace

WebViewGraphicsBased::WebViewGraphicsBased(QWidget* parent)
    : QGraphicsView(parent)
    , m_item(new GraphicsWebView)
    , m_updateTimer(new QTimer(this))
    , m_measureFps(false)
    , m_yRotation(0)
    , m_resizesToContents(false)
    , m_machine(nullptr)
{
    auto* scene = new QGraphicsScene(this);
    scene->addItem(m_item);
    // The scene passes key events to its focus item, so the page gets keys without being clicked
    // first.
    scene->setFocusItem(m_item, Qt::OtherFocusReason);
    setScene(scene);

    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    m_updateTimer->setInterval(kFrameRateIntervalMs);
    connect(m_updateTimer, &QTimer::timeout, this, &WebViewGraphicsBased::updateFrameRate);
}

void WebViewGraphicsBased::setPage(QWebPage* page)
{
    if (page) {
        connect(page->mainFrame(), &QWebFrame::contentsSizeChanged, this, &WebViewGraphicsBased::contentsSizeChanged);
        connect(page, &QWebPage::scrollRequested, this, &WebViewGraphicsBased::scrollRequested);
    }
    m_item->setPage(page);
}

void WebViewGraphicsBased::fitItemToView()
{
    // A scene rectangle of exactly the view's size leaves nothing to scroll.
    const QRectF viewRect(0, 0, width(), height());
    m_item->setGeometry(viewRect);
    setSceneRect(viewRect);
}

void WebViewGraphicsBased::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    // Here the view's size is only what the page lays itself out against; the scene rectangle
    // follows when contentsSizeChanged arrives.
    if (m_resizesToContents)
        m_item->page()->setPreferredContentsSize(event->size());
    else
        fitItemToView();
}

void WebViewGraphicsBased::paintEvent(QPaintEvent* event)
{
    QGraphicsView::paintEvent(event);
}

void WebViewGraphicsBased::contentsSizeChanged(const QSize& size)
{
    if (m_resizesToContents)
        setSceneRect(0, 0, size.width(), size.height());
}

void WebViewGraphicsBased::scrollRequested(int dx, int dy)
{
    if (!m_resizesToContents)
        return;
    // The page asks the view to scroll, because a page that is as big as its contents cannot.
    const bool wasInteractive = isInteractive();
    // A view that is not interactive passes no mouse events to its scene, so moving the bars
    // cannot disturb the page; the earlier setting is put back afterwards.
    setInteractive(false);
    // The negated values are set as positions, not added to the current ones: a dy of -120 puts
    // the vertical bar at 120.
    verticalScrollBar()->setValue(-dy);
    horizontalScrollBar()->setValue(-dx);
    setInteractive(wasInteractive);
}

void WebViewGraphicsBased::setResizesToContents(bool on)
{
    if (on == m_resizesToContents)
        return;
    // The flag changes before the rest because resizeEvent and contentsSizeChanged read it and may
    // run during the steps below.
    m_resizesToContents = on;
    m_item->setResizesToContents(on);
    if (on) {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // The page must have its layout size before its contents size is read, or the item and the
        // scene would take the size of the old layout.
        m_item->page()->setPreferredContentsSize(size());
        const QRectF contentsRect(m_item->geometry().topLeft(), m_item->page()->mainFrame()->contentsSize());
        m_item->setGeometry(contentsRect);
        setSceneRect(contentsRect);
    } else {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // A default QSize is invalid, which releases the page from the fixed layout size.
        m_item->page()->setPreferredContentsSize(QSize());
        fitItemToView();
    }
}

void WebViewGraphicsBased::setFrameRateMeasurementEnabled(bool on)
{
    m_measureFps = on;
    if (on) {
        // The first report counts from this moment, not from the last report of an earlier
        // measurement.
        m_lastConsultTime = QTime::currentTime();
        m_fpsTimer.start();
        m_updateTimer->start();
    } else {
        m_fpsTimer.stop();
        m_updateTimer->stop();
    }
}

void WebViewGraphicsBased::updateFrameRate()
{
    const QTime now = QTime::currentTime();
    const int interval = FpsTimer::msecsBetween(m_lastConsultTime, now);
    const int frames = m_fpsTimer.numFrames(interval);
    // The real interval is used because the timer may fire late: 45 frames in 1500 ms give 45 *
    // 1000 / 1500 = 30. An interval of 0 reports 0 instead of dividing by it.
    const int fps = interval ? frames * 1000 / interval : 0;
    emit currentFPSUpdated(fps);
    m_lastConsultTime = now;
}

void WebViewGraphicsBased::setYRotation(qreal angle)
{
    // Turn about the item's vertical centre line, not its left edge.
    const QRectF bounds = m_item->boundingRect();
    const qreal halfWidth = bounds.width() / 2;
    const qreal halfHeight = bounds.height() / 2;
    QTransform transform;
    // Points pass through these calls in reverse order: with a width of 200, x = 100 moves to 0,
    // stays there during the turn and returns to 100.
    transform.translate(halfWidth, halfHeight);
    transform.rotate(angle, Qt::YAxis);
    transform.translate(-halfWidth, -halfHeight);
    m_item->setTransform(transform);
    m_yRotation = angle;
}

void WebViewGraphicsBased::animatedFlip()
{
    m_item->setTransformOriginPoint(m_item->boundingRect().center());
    const int current = int(m_item->rotation());
    auto* animation = new QPropertyAnimation(m_item, "rotation", this);
    animation->setDuration(kFlipDurationMs);
    animation->setStartValue(qreal(current));
    // Integer division finds the half turns already completed: a flip from 0 ends at 180, one from
    // 180 at 360, and one started midway at 90 still ends at 180.
    animation->setEndValue(qreal((current / 180) * 180 + 180));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void WebViewGraphicsBased::animatedYFlip()
{
    // Built on the first flip and reused. Each run begins in the initial state, which puts
    // yRotation back to 0.
    if (!m_machine)
        m_machine = buildYFlipMachine();
    m_machine->start();
}

// Turns the page until it is edge-on at 90 degrees, jumps to -90, where it is edge-on as well so
// that the jump does not show, and turns on to 0. The page thus never appears mirrored.
QStateMachine* WebViewGraphicsBased::buildYFlipMachine()
{
    auto* machine = new QStateMachine(this);

    auto* initial = new QState(machine);
    initial->assignProperty(this, "yRotation", 0);
    auto* turning = new QState(machine);
    turning->assignProperty(this, "yRotation", 90);
    auto* flipped = new QState(machine);
    flipped->assignProperty(this, "yRotation", -90);
    auto* back = new QState(machine);
    back->assignProperty(this, "yRotation", 0);
    auto* done = new QFinalState(machine);

    // One animation serves both turns, since they never run at the same time; each takes the full
    // flip duration.
    auto* turn = new QPropertyAnimation(this, "yRotation", machine);
    turn->setDuration(kFlipDurationMs);
    initial->addTransition(turning)->addAnimation(turn);
    // propertiesAssigned comes only once the animated value has reached its target, so the jump
    // waits for the end of the turn.
    turning->addTransition(turning, &QState::propertiesAssigned, flipped);
    flipped->addTransition(back)->addAnimation(turn);
    back->addTransition(back, &QState::propertiesAssigned, done);

    machine->setInitialState(initial);
    return machine;
}
