// Finds every live QWebPage of the application: the pages of its web views and graphics web
// views, and every page held anywhere below a top-level widget or the application object.
// Main thread only. A web view or web item that never had a page gets its default one.
#ifndef YVK_LIVEWEBPAGES_H
#define YVK_LIVEWEBPAGES_H

#include <QList>

class QWebFrame;
class QWebPage;
class QWidget;

class LiveWebPages
{
public:
    static QList<QWebPage*> all();

    // The widget that shows page: the graphics view whose scene holds it, or else the page's
    // own view (a web view, or the widget the page belongs to); null when there is none.
    static QWidget* viewOf(QWebPage* page);

    // frame and all the frames below it, frame first.
    static QList<QWebFrame*> framesOf(QWebFrame* frame);
};

#endif
