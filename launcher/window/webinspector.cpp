/*
 * Lets the toolkit's inspector handle show and hide events first, then reports the new visibility
 * through visibleChanged.
 */
#include "window/webinspector.h"

WebInspector::WebInspector(QWidget* parent)
    : QWebInspector(parent)
{
}

void WebInspector::showEvent(QShowEvent* event)
{
    QWebInspector::showEvent(event);
    emit visibleChanged(true);
}

void WebInspector::hideEvent(QHideEvent* event)
{
    QWebInspector::hideEvent(event);
    emit visibleChanged(false);
}
