/*
 * Turns selected PC keys into remote-control keys for the whole application. create() makes a
 * mapper that installs itself as an event filter on the application object; for a mapped key the
 * filter sends a replacement event to the same receiver and swallows the original.
 */
#include "exitkeyplugin.h"

#include "toolkit/remotekeys.h"

#include <QHash>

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

namespace {

// The PC keyboard's key for each remote key it lacks.
int remoteKeyFor(int pcKey)
{
    static const QHash<int, int> remoteKeys{
        {Qt::Key_Escape, RemoteKeys::Exit},  {Qt::Key_Backspace, RemoteKeys::Back},
        {Qt::Key_F1, RemoteKeys::Red},       {Qt::Key_F2, RemoteKeys::Green},
        {Qt::Key_F3, RemoteKeys::Yellow},    {Qt::Key_F4, RemoteKeys::Blue},
    };
    return remoteKeys.value(pcKey, 0);
}

} // namespace

bool ExitKeyMapper::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    const QKeyEvent* key = static_cast<QKeyEvent*>(event);
    const int remoteKey = remoteKeyFor(key->key());
    if (!remoteKey)
        return false;
    QKeyEvent remote(event->type(), remoteKey, key->modifiers(), QString(), key->isAutoRepeat(), key->count());
    // sendEvent() runs the application's filters again, so a remote key code must not itself be a
    // left-hand entry of the table, or it would be mapped a second time.
    QCoreApplication::sendEvent(watched, &remote);
    return true;
}
