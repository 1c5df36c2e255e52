// Finds every live QWebPage of the application: the pages of its web views and graphics web
// views, and every page held anywhere below a top-level widget or the application object.
#ifndef YVK_LIVEWEBPAGES_H
#define YVK_LIVEWEBPAGES_H

#include <QList>

class QWebFrame;
class QWebPage;

class LiveWebPages
{
public:
    // Main thread only. A web view that never had a page gets its default one.
    static QList<QWebPage*> all();

    // frame and all the frames below it, frame first.
    static QList<QWebFrame*> framesOf(QWebFrame* frame);
};

#endif
