#include "toolkit/qwsserver.h"

#include <QCursor>
#include <QGuiApplication>

namespace {
bool g_cursorVisible = true;
// Whether our blank cursor is on the application's override stack, so each one pushed is
// popped exactly once.
bool g_blankCursorPushed = false;
} // namespace

bool QWSServer::isCursorVisible()
{
    return g_cursorVisible;
}

void QWSServer::setCursorVisible(bool visible)
{
    g_cursorVisible = visible;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    if (!visible && !g_blankCursorPushed) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
        g_blankCursorPushed = true;
    } else if (visible && g_blankCursorPushed) {
        QGuiApplication::restoreOverrideCursor();
        g_blankCursorPushed = false;
    }
}
