#include "osk/applicationkeyboardobject.h"

#include "osk/orlixsoftwarekeyboardjs.h"

#include <QWebFrame>
#include <QWidget>

ApplicationKeyboardObject::ApplicationKeyboardObject(QWidget* window, KeyboardHandler* keyboard)
    : OrlixExtBase(window, nullptr) // no page of its own: the window adds it to each document
    , m_bridge(new orlixSoftwareKeyboardJS(this, window))
{
    setObjectName(QStringLiteral("skExt"));
    m_bridge->publishConstants();
    m_bridge->setHandler(keyboard);
}

void ApplicationKeyboardObject::attachTo(QWebFrame* frame)
{
    if (frame && !frame->url().isEmpty())
        frame->addToJavaScriptWindowObject(objectName(), this);
}

void ApplicationKeyboardObject::dropScriptConnections()
{
    m_bridge->dropScriptConnections();
}
