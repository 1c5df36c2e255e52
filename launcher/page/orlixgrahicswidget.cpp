/*
 * Clears its own rectangle to transparent whenever the scene paints it.
 */
#include "page/orlixgrahicswidget.h"

#include <QPainter>

orlixGrahicsWidget::orlixGrahicsWidget(QGraphicsItem* parent, Qt::WindowFlags flags)
    : QGraphicsWidget(parent, flags)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName("Transparent");
}

void orlixGrahicsWidget::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (!painter)
        return;
    // The scene's painter is shared, so the clearing mode must not leak into items painted later.
    painter->save();
    painter->setCompositionMode(QPainter::CompositionMode_Clear);
    painter->fillRect(QRectF(QPointF(0, 0), size()), Qt::transparent);
    painter->restore();
}
