#include "browserservice/orlixextbase.h"

#include "toolkit/livewebpages.h"

#include <QEvent>
#include <QWebFrame>
#include <QWebPage>

OrlixExtBase::OrlixExtBase(QObject* parent, QWebPage* page)
    : QObject(parent)
    , m_page(page)
{
    setObjectName(QStringLiteral("orlixExt"));
    if (page)
        connect(page->mainFrame(), &QWebFrame::javaScriptWindowObjectCleared, this,
                &OrlixExtBase::addToScriptWindow);
}

OrlixExtBase::~OrlixExtBase() = default;

QWebPage* OrlixExtBase::hostPage() const
{
    return m_page;
}

QWidget* OrlixExtBase::hostView() const
{
    return LiveWebPages::viewOf(m_page);
}

QWebFrame* OrlixExtBase::hostFrame() const
{
    return m_page ? m_page->mainFrame() : nullptr;
}

void OrlixExtBase::addToScriptWindow()
{
    if (QWebFrame* frame = hostFrame())
        frame->addToJavaScriptWindowObject(objectName(), this);
}

// A deleted object would leave the window without its command channel for good, even for
// the documents it loads later, and a deleted child (the keyboard's bridge, which every page
// shares) every page without it; deleteLater() reaches them only from a page's script.
bool OrlixExtBase::event(QEvent* event)
{
    if (event->type() == QEvent::ChildAdded)
        static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
    if (event->type() == QEvent::DeferredDelete)
        return true;
    return QObject::event(event);
}

bool OrlixExtBase::eventFilter(QObject* watched, QEvent* event)
{
    Q_UNUSED(watched)
    return event->type() == QEvent::DeferredDelete;
}
