#include "graphicswebview.h"

#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>

GraphicsWebView::GraphicsWebView(QGraphicsItem* parent)
    : QGraphicsWebView(parent)
{
}

void GraphicsWebView::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // The page reads these when it decides how to open a navigation.
    setProperty("mouseButtons", int(event->buttons()));
    setProperty("keyboardModifiers", int(event->modifiers()));
    QGraphicsWebView::mousePressEvent(event);
}

void GraphicsWebView::contextMenuEvent(QGraphicsSceneContextMenuEvent* event)
{
    event->ignore(); // a television has no context menu
}
