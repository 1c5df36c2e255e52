/*
 * Appends each driver call as a line of text to one process-wide list. The public calls build
 * their line first and hand it to record(), which takes the mutex; reading and clearing take the
 * same one, so calls may come from several threads.
 */
#include "hbbtv/hbbtvdriver.h"

#include <QKeyEvent>
#include <QMetaEnum>
#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex& recordMutex()
{
    // Created on first use, so a call from another static object's constructor finds it ready.
    static QMutex mutex;
    return mutex;
}

QStringList& records()
{
    static QStringList list;
    return list;
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString eventTypeName(const QEvent* event)
{
    const QMetaEnum types = QMetaEnum::fromType<QEvent::Type>();
    const char* name = types.valueToKey(event->type());
    // A type without an enum name, such as one from registerEventType(), is written as its decimal
    // number.
    return name ? QString::fromLatin1(name) : QString::number(event->type());
}
} // namespace

void HbbtvDriver::init(bool enable)
{
    record(QStringLiteral("init ") + boolText(enable));
}

void HbbtvDriver::notifyYVKServiceKeyDispatched(QKeyEvent* event, QObject* receiver, bool handled)
{
    const QString eventText = event
        ? eventTypeName(event) + QStringLiteral(" key=0x") + QString::number(event->key(), 16)
        : QStringLiteral("(null)");
    const QString receiverText = receiver
        ? QString::fromLatin1(receiver->metaObject()->className())
        : QStringLiteral("(null)");
    // One arg() call fills all three places in a single pass, so a "%" in an inserted text is not
    // taken for a place.
    record(QStringLiteral("notifyYVKServiceKeyDispatched %1 receiver=%2 handled=%3")
               .arg(eventText, receiverText, boolText(handled)));
}

QStringList HbbtvDriver::recordedCalls()
{
    QMutexLocker lock(&recordMutex());
    // The copy is made before the lock is released, so later calls do not change the caller's
    // list.
    return records();
}

void HbbtvDriver::clearRecordedCalls()
{
    QMutexLocker lock(&recordMutex());
    records().clear();
}

void HbbtvDriver::record(const QString& call)
{
    QMutexLocker lock(&recordMutex());
    records().append(call);
}
