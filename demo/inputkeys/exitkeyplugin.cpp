#include "exitkeyplugin.h"

#include "window/remotekeys.h"

#include <QCoreApplication>
#include <QKeyEvent>

QObject* ExitKeyPlugin::create(const QString& name, const QString&)
{
    if (name.compare("yvkexitkey", Qt::CaseInsensitive) != 0 || !QCoreApplication::instance())
        return nullptr;
    return new ExitKeyMapper(QCoreApplication::instance()); // the application deletes it at exit
}

ExitKeyMapper::ExitKeyMapper(QObject* application)
{
    application->installEventFilter(this);
}

bool ExitKeyMapper::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    const QKeyEvent* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Escape)
        return false;
    QKeyEvent exit(event->type(), RemoteKeys::Exit, key->modifiers(), QString(), key->isAutoRepeat(), key->count());
    QCoreApplication::sendEvent(watched, &exit);
    return true;
}
