// Holds the on-screen keyboard until it is first needed: its view and page are built only when
// the keyboard opens, a page's script needs the keyboard page, or someone asks for the keyboard
// itself. Until then it answers for a closed keyboard, and it hands every application window its
// "skExt" from the window's first page on, as the keyboard would.
#ifndef YVK_SOFTWAREKEYBOARDOWNER_H
#define YVK_SOFTWAREKEYBOARDOWNER_H

#include "osk/keyboardhandler.h"

#include <QList>
#include <QObject>
#include <QPointer>

class ApplicationKeyboardObject;
class orlixSoftwareKeyboard;

class SoftwareKeyboardOwner : public QObject, public KeyboardHandler {
    Q_OBJECT

public:
    // The one owner of the process, made on the first call; owner becomes the keyboard's owner.
    static SoftwareKeyboardOwner* getInstance(QObject* owner);

    // The keyboard if it was built, else null; builds nothing.
    orlixSoftwareKeyboard* built() const { return m_keyboard; }
    // The keyboard, built now with its page loading if it was not yet.
    orlixSoftwareKeyboard* keyboard();

    // The "skExt" an application window gives its pages; null when no extension factory is
    // registered. The window owns it.
    ApplicationKeyboardObject* createApplicationObject(QWidget* window);
    void showSoftwareKeyboard(QWidget* widget, QWebElement element);
    void OnReqClose();

    bool isOpen() const override;
    int getCallerType() const override;
    bool admits(const QWidget* window) const override;
    void claimConversation(QWidget* window) override;
    void openForScript(QWidget* window) override;
    void hideSoftwareKeyboard() override;
    void clearTextInCaller() override;
    QWebElement setAttrOnElement(QWebElement target) override;
    void deliver(orlixSoftwareKeyboardJS::EN_ENTRY_SOURCE source, const QString& action,
                 const QVariant& value) override;
    orlixSoftwareKeyboardJS* keyboardPageBridge() override;

signals:
    // The keyboard's own visibleChanged, once it is built.
    void visibleChanged(bool visible);

private:
    explicit SoftwareKeyboardOwner(QObject* owner);

    QObject* const m_owner;
    orlixSoftwareKeyboard* m_keyboard = nullptr;
    // Before the build: the window that spoke last, and the bridges the keyboard must know.
    QPointer<QWidget> m_claimedBy;
    QList<QPointer<orlixSoftwareKeyboardJS>> m_applicationBridges;
};

#endif
