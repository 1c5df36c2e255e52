/*
 * Collects pages by walking from the application object, the web views, the graphics scenes and
 * the top-level widgets, since no single Qt list holds them all. One page can be reached by
 * several of these routes, so each find goes through addOnce.
 */
#include "livewebpages.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGraphicsWebView>
#include <QWebFrame>
#include <QWebPage>
#include <QWebView>

namespace {
void addOnce(QList<QWebPage*>* pages, QWebPage* page)
{
    if (page && !pages->contains(page))
        pages->append(page);
}

void addPagesBelow(QList<QWebPage*>* pages, const QObject* root)
{
    for (QWebPage* page : root->findChildren<QWebPage*>())
        addOnce(pages, page);
}

// Items of a scene are not QObject children of anything the widgets hold.
void addPagesOfScene(QList<QWebPage*>* pages, const QGraphicsScene* scene)
{
    for (QGraphicsItem* item : scene->items()) {
        // Plain graphics items are not QObjects and yield null here; they can neither be a web
        // view nor have QObject children to search.
        QGraphicsObject* object = item->toGraphicsObject();
        if (!object)
            continue;
        if (auto* webItem = qobject_cast<QGraphicsWebView*>(object))
            addOnce(pages, webItem->page());
        addPagesBelow(pages, object);
    }
}
} // namespace

QList<QWebPage*> LiveWebPages::all()
{
    QList<QWebPage*> pages;
    if (qApp)
        addPagesBelow(&pages, qApp);
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* view = qobject_cast<QWebView*>(widget))
            addOnce(&pages, view->page());
        if (auto* graphicsView = qobject_cast<QGraphicsView*>(widget)) {
            if (graphicsView->scene())
                addPagesOfScene(&pages, graphicsView->scene());
        }
        // findChildren is recursive, so starting at windows covers their child widgets without
        // searching the same subtree again for each one.
        if (widget->isWindow())
            addPagesBelow(&pages, widget);
    }
    return pages;
}

QList<QWebFrame*> LiveWebPages::framesOf(QWebFrame* frame)
{
    QList<QWebFrame*> frames;
    if (!frame)
        return frames;
    frames.append(frame);
    // Each child is followed by its own descendants before its next sibling, so a parent precedes
    // its children in the list.
    for (QWebFrame* child : frame->childFrames())
        frames.append(framesOf(child));
    return frames;
}
