#include "window/graphicswebview.h"

#include "window/mousepressrecord.h"

#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>

GraphicsWebView::GraphicsWebView(QGraphicsItem* parent)
    : QGraphicsWebView(parent)
{
}

void GraphicsWebView::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // The page reads these when it decides how to open a navigation.
    recordMousePress(this, page(), event->buttons(), event->modifiers());
    QGraphicsWebView::mousePressEvent(event);
}

void GraphicsWebView::contextMenuEvent(QGraphicsSceneContextMenuEvent* event)
{
    event->ignore(); // a television has no context menu
}
