#include "window/webviewtraditional.h"

#include "window/mousepressrecord.h"

#include <QContextMenuEvent>
#include <QMouseEvent>

WebViewTraditional::WebViewTraditional(QWidget* parent)
    : QWebView(parent)
{
}

void WebViewTraditional::mousePressEvent(QMouseEvent* event)
{
    // The page reads these when it decides how to open a navigation.
    recordMousePress(this, page(), event->buttons(), event->modifiers());
    QWebView::mousePressEvent(event);
}

void WebViewTraditional::contextMenuEvent(QContextMenuEvent* event)
{
    event->ignore(); // a television has no context menu
}
