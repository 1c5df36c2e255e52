/*
 * Paints itself as a transparent hole and, while m_visibleFlag is set, answers a hide by showing
 * itself again.
 */
#include "page/orlixwidget.h"

#include <QPaintEvent>
#include <QPainter>

orlixWidget::orlixWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags | Qt::FramelessWindowHint)
    , m_visibleFlag(false)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMouseTracking(false);
    setEnabled(false); // input belongs to the page around the hole
    setMinimumSize(0, 0);
    setObjectName("Transparent");
}

void orlixWidget::setVisibleFlag(bool visible)
{
    m_visibleFlag = visible;
}

bool orlixWidget::getVisibleFlag() const
{
    return m_visibleFlag;
}

void orlixWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Clear mode erases the pixels; painting transparent in the default mode would leave them as
    // they are.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillRect(event->rect(), Qt::transparent);
}

void orlixWidget::hideEvent(QHideEvent* event)
{
    // Clear the flag before hiding the widget for good. With a hidden parent the hide goes
    // through, since there is nothing to stay visible on.
    if (m_visibleFlag && parentWidget() && parentWidget()->isVisible()) {
        setVisible(true);
        return;
    }
    QWidget::hideEvent(event);
}
