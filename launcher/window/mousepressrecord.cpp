/*
 * Writes the buttons and modifiers, as ints, into properties of the view and of the page's parent,
 * skipping whichever is null.
 */
#include "window/mousepressrecord.h"

#include <QObject>
#include <QVariant>
#include <QWebPage>

void recordMousePress(QObject* view, QWebPage* page, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    QObject* owner = page ? page->parent() : nullptr;
    for (QObject* holder : {view, owner}) {
        if (!holder)
            continue;
        holder->setProperty("mouseButtons", int(buttons));
        holder->setProperty("keyboardModifiers", int(modifiers));
    }
}
