// What a view remembers of the last mouse press, for its page's navigation decisions.
#ifndef YVK_MOUSEPRESSRECORD_H
#define YVK_MOUSEPRESSRECORD_H

#include <Qt>

class QObject;
class QWebPage;

// Leaves "mouseButtons" and "keyboardModifiers" on the view and on the page's owner, which is
// where the page looks when a navigation starts.
void recordMousePress(QObject* view, QWebPage* page, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

#endif
