// "skExt" as the pages of an application window see it: that window's keyboard bridge as its
// member "keyboard", and nothing else. The keyboard page's own extension object, which would let
// a page move, hide or reload the keyboard every application shares, stays with the keyboard page.
#ifndef YVK_APPLICATIONKEYBOARDOBJECT_H
#define YVK_APPLICATIONKEYBOARDOBJECT_H

#include "browserservice/orlixextbase.h"

class KeyboardHandler;
class orlixSoftwareKeyboardJS;
class QWebFrame;
class QWidget;

class ApplicationKeyboardObject : public OrlixExtBase {
    Q_OBJECT

public:
    // A child of window; made by the keyboard's owner (SoftwareKeyboardOwner::createApplicationObject).
    ApplicationKeyboardObject(QWidget* window, KeyboardHandler* keyboard);

    orlixSoftwareKeyboardJS* bridge() const { return m_bridge; }
    // Adds the object to a document of the window; the window calls it for each new one.
    void attachTo(QWebFrame* frame);
    // Forgets the script functions the previous document connected.
    void dropScriptConnections();

private:
    orlixSoftwareKeyboardJS* m_bridge;
};

#endif
