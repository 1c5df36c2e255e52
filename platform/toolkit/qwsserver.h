// The cursor switch of the platform's window-system server. On a stock toolkit the cursor is
// hidden with an application override cursor (Qt::BlankCursor) while the flag is off.
//
//   QWSServer::isCursorVisible()       as on the set
//   QWSServer::setCursorVisible(bool)  as on the set
#ifndef YVK_QWSSERVER_H
#define YVK_QWSSERVER_H

class QWSServer
{
public:
    // true until hidden.
    static bool isCursorVisible();
    // Main thread. Without a GUI application only the flag changes.
    static void setCursorVisible(bool visible);
};

#endif
