/*
 * Collects pages by walking the application object, the widgets and the graphics scenes, since no
 * single object tree holds them all. The routes overlap, so all() passes each find through
 * addOnce(), which keeps the list free of duplicates and nulls. Nothing is cached: each call walks
 * afresh, and the returned pointers last only as long as their pages.
 */
#include "toolkit/livewebpages.h"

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

// The search is recursive but leaves out root itself.
void addPagesBelow(QList<QWebPage*>* pages, const QObject* root)
{
    for (QWebPage* page : root->findChildren<QWebPage*>())
        addOnce(pages, page);
}

QList<QGraphicsView*> graphicsViews()
{
    QList<QGraphicsView*> views;
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* view = qobject_cast<QGraphicsView*>(widget);
        // Views without a scene are dropped here because callers pass the scene to objectsOf(),
        // which dereferences it.
        if (view && view->scene())
            views.append(view);
    }
    return views;
}

// Items of a scene are not QObject children of anything the widgets hold.
QList<QGraphicsObject*> objectsOf(const QGraphicsScene* scene)
{
    QList<QGraphicsObject*> objects;
    for (QGraphicsItem* item : scene->items()) {
        if (QGraphicsObject* object = item->toGraphicsObject())
            objects.append(object);
    }
    return objects;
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
        // The search from a window already reaches its child widgets, so starting from each of
        // those would only repeat it.
        if (widget->isWindow())
            addPagesBelow(&pages, widget);
    }
    for (QGraphicsView* view : graphicsViews()) {
        for (QGraphicsObject* object : objectsOf(view->scene())) {
            if (auto* webItem = qobject_cast<QGraphicsWebView*>(object))
                addOnce(&pages, webItem->page());
            addPagesBelow(&pages, object);
        }
    }
    return pages;
}

QWidget* LiveWebPages::viewOf(QWebPage* page)
{
    if (!page)
        return nullptr;
    // When several views show the same scene, the first one found is returned.
    for (QGraphicsView* view : graphicsViews()) {
        for (QGraphicsObject* object : objectsOf(view->scene())) {
            auto* webItem = qobject_cast<QGraphicsWebView*>(object);
            if (webItem && webItem->page() == page)
                return view;
        }
    }
    return page->view();
}

QList<QWebFrame*> LiveWebPages::framesOf(QWebFrame* frame)
{
    QList<QWebFrame*> frames;
    if (!frame)
        return frames;
    frames.append(frame);
    // Depth first: a main frame with children A and B, where A holds C, gives main, A, C, B.
    for (QWebFrame* child : frame->childFrames())
        frames.append(framesOf(child));
    return frames;
}
