/*
 * Turns a script's call into a queued signal and swallows deferred deletion, so the object ends by
 * a direct delete, such as its parent's.
 */
#include "hbbtv/hbbtvapplicationbridge.h"

#include <QEvent>

HbbtvApplicationBridge::HbbtvApplicationBridge(QObject* parent)
    : QObject(parent)
{
}

bool HbbtvApplicationBridge::event(QEvent* event)
{
    if (event->type() == QEvent::DeferredDelete)
        return true; // its page owns it; script's deleteLater() is ignored
    return QObject::event(event);
}

void HbbtvApplicationBridge::destroyApplication()
{
    QMetaObject::invokeMethod(this, &HbbtvApplicationBridge::destroyRequested, Qt::QueuedConnection);
}
