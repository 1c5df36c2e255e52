/*
 * Keeps the zoom as a percentage and brings it to the page in one of two ways. The slots change
 * m_zoomPercent and call applyZoom(), which either sets the frame's zoom factor or lets
 * animateItemScale() scale the web item. In the second case the tiles are frozen before the
 * animation starts and thawed in zoomAnimationFinished().
 */
#include "devtools/zoomcontroller.h"

#include "toolkit/webattributes.h"
#include "window/graphicswebview.h"
#include "window/launcherwindow.h"
#include "window/webviewgraphicsbased.h"

#include <QPropertyAnimation>
#include <QWebFrame>
#include <QWebPage>

ZoomController::ZoomController(LauncherWindow* window)
    : QObject(window)
    , m_window(window)
    , m_zoomPercent(100)
    , m_zoomAnimator(nullptr)
{
}

ZoomController::~ZoomController()
{
    delete m_zoomAnimator; // made without parent
}

const QList<int>& ZoomController::zoomLevels()
{
    static const QList<int> levels = {30, 50, 67, 80, 90, 100, 110, 120, 133, 150, 170, 200, 240, 300};
    return levels;
}

void ZoomController::zoomIn()
{
    // 100 is at index 5, so a step in gives 110 from index 6. At 300, the last level, the
    // percentage stays and is merely applied again.
    const int index = zoomLevels().indexOf(m_zoomPercent);
    if (index == -1)
        m_zoomPercent = zoomLevels().first();
    else if (index < zoomLevels().size() - 1)
        m_zoomPercent = zoomLevels().at(index + 1);
    applyZoom();
}

void ZoomController::zoomOut()
{
    const int index = zoomLevels().indexOf(m_zoomPercent);
    if (index > 0)
        m_zoomPercent = zoomLevels().at(index - 1);
    applyZoom();
}

void ZoomController::resetZoom()
{
    m_zoomPercent = 100;
    applyZoom();
}

void ZoomController::applyZoom()
{
    QWebPage* page = m_window->page();
    // The graphics test has to hold before animateItemScale() runs, since that casts the view to
    // WebViewGraphicsBased without a check.
    if (m_window->isGraphicsBased()
        && platformAttribute(page->settings(), PlatformWebAttribute::TiledBackingStoreEnabled)) {
        animateItemScale();
        return;
    }
    page->mainFrame()->setZoomFactor(qreal(m_zoomPercent) / 100.0);
}

// The tiles stay as they are while the item scales, and are redrawn once at the end.
void ZoomController::animateItemScale()
{
    GraphicsWebView* item = static_cast<WebViewGraphicsBased*>(m_window->getView())->graphicsWebView();
    item->setTiledBackingStoreFrozen(true);
    if (!m_zoomAnimator) {
        m_zoomAnimator = new QPropertyAnimation(item, "scale");
        m_zoomAnimator->setStartValue(item->scale());
        connect(m_zoomAnimator, &QPropertyAnimation::finished, this, &ZoomController::zoomAnimationFinished);
    } else {
        // A step during a running animation goes on from the scale reached so far, so the item
        // does not jump. Stopping comes first because Qt refuses a new target while the animation
        // runs. A stop halfway emits no finished signal, so the tiles stay frozen until the last
        // animation has ended.
        m_zoomAnimator->stop();
        m_zoomAnimator->setTargetObject(item); // the view may have been rebuilt since
        m_zoomAnimator->setStartValue(m_zoomAnimator->currentValue());
    }
    m_zoomAnimator->setDuration(300);
    // The item's scale is a factor: 133 percent ends at 1.33.
    m_zoomAnimator->setEndValue(qreal(m_zoomPercent) / 100.0);
    m_zoomAnimator->start();
}

void ZoomController::zoomAnimationFinished()
{
    // The target is null once the animated item has been destroyed; there is nothing left to thaw
    // then.
    if (auto* animated = qobject_cast<GraphicsWebView*>(m_zoomAnimator ? m_zoomAnimator->targetObject() : nullptr))
        animated->setTiledBackingStoreFrozen(false);
}
