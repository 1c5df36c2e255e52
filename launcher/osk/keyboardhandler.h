// What a keyboard bridge asks of the keyboard it serves. The keyboard page's bridge asks the
// keyboard itself; an application's asks the keyboard's owner, which answers for a keyboard not
// built yet and builds it when a page needs the keyboard page.
#ifndef YVK_KEYBOARDHANDLER_H
#define YVK_KEYBOARDHANDLER_H

#include "osk/orlixsoftwarekeyboardjs.h"

#include <QVariant>
#include <QWebElement>

class QWidget;

class KeyboardHandler {
public:
    virtual ~KeyboardHandler() = default;

    virtual bool isOpen() const = 0;
    virtual int getCallerType() const = 0;
    // Whether the window's pages may talk to the keyboard now.
    virtual bool admits(const QWidget* window) const = 0;
    // A closed keyboard's answers go to the window that spoke to it last.
    virtual void claimConversation(QWidget* window) = 0;
    virtual void openForScript(QWidget* window) = 0;
    virtual void hideSoftwareKeyboard() = 0;
    virtual void clearTextInCaller() = 0;
    virtual QWebElement setAttrOnElement(QWebElement target) = 0;
    // A passed-on message: to the keyboard page, and to the window the session belongs to.
    virtual void deliver(orlixSoftwareKeyboardJS::EN_ENTRY_SOURCE source, const QString& action,
                         const QVariant& value) = 0;
    // The keyboard page's bridge.
    virtual orlixSoftwareKeyboardJS* keyboardPageBridge() = 0;
};

#endif
