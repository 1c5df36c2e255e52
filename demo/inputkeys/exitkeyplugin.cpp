#include "exitkeyplugin.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace {

// The code the set's input driver gives the remote's Exit key.
constexpr int kRemoteExitKey = 0x01200009;

} // namespace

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
    QKeyEvent exit(event->type(), kRemoteExitKey, key->modifiers(), QString(), key->isAutoRepeat(), key->count());
    QCoreApplication::sendEvent(watched, &exit);
    return true;
}
