#include "webviewtraditional.h"

#include <QContextMenuEvent>
#include <QMouseEvent>

WebViewTraditional::WebViewTraditional(QWidget* parent)
    : QWebView(parent)
{
}

void WebViewTraditional::mousePressEvent(QMouseEvent* event)
{
    // The page reads these when it decides how to open a navigation.
    setProperty("mouseButtons", int(event->buttons()));
    setProperty("keyboardModifiers", int(event->modifiers()));
    QWebView::mousePressEvent(event);
}

void WebViewTraditional::contextMenuEvent(QContextMenuEvent* event)
{
    event->ignore(); // a television has no context menu
}
