/*
 * Stands in for the keyboard and builds it on first real need. Queries, hiding and clearing get a
 * closed keyboard's answers while nothing is built; opening, delivering and asking for the page's
 * bridge go through keyboard(), which builds it. Bridges and claims that arrive earlier are stored
 * and handed over there once.
 */
#include "osk/softwarekeyboardowner.h"

#include "browserservice/orlixextfactory.h"
#include "osk/applicationkeyboardobject.h"
#include "osk/orlixsoftwarekeyboard.h"

SoftwareKeyboardOwner* SoftwareKeyboardOwner::getInstance(QObject* owner)
{
    static SoftwareKeyboardOwner* instance = new SoftwareKeyboardOwner(owner); // lives until the process ends
    return instance;
}

// Has no QObject parent, so it outlives owner. The plain pointer is first used at the build, so
// owner must still exist then.
SoftwareKeyboardOwner::SoftwareKeyboardOwner(QObject* owner)
    : QObject(nullptr)
    , m_owner(owner)
{
}

orlixSoftwareKeyboard* SoftwareKeyboardOwner::keyboard()
{
    if (m_keyboard)
        return m_keyboard;
    // Stored before the steps below, so a call they cause back into this object reaches the
    // keyboard instead of starting the setup again.
    m_keyboard = orlixSoftwareKeyboard::getInstance(m_owner);
    connect(m_keyboard, &orlixSoftwareKeyboard::visibleChanged, this, &SoftwareKeyboardOwner::visibleChanged);
    // Bridges and the last claim go over before the page starts loading, so they are known when
    // its script first speaks. Bridges destroyed in the meantime are skipped.
    for (orlixSoftwareKeyboardJS* bridge : m_applicationBridges) {
        if (bridge)
            m_keyboard->addApplicationBridge(bridge);
    }
    m_applicationBridges.clear();
    m_keyboard->claimConversation(m_claimedBy);
    m_keyboard->preloadSoftwareKeyboard();
    return m_keyboard;
}

ApplicationKeyboardObject* SoftwareKeyboardOwner::createApplicationObject(QWidget* window)
{
    // The keyboard's own "skExt" comes from the same factory: without one, pages get none.
    if (!getOrlixExtFactory() || !window)
        return nullptr;
    auto* object = new ApplicationKeyboardObject(window, this);
    if (m_keyboard) {
        m_keyboard->addApplicationBridge(object->bridge());
    } else {
        // Drops the entries of bridges already destroyed, so the list does not grow with each
        // window opened before the build.
        m_applicationBridges.removeAll(nullptr);
        m_applicationBridges << object->bridge();
    }
    return object;
}

void SoftwareKeyboardOwner::showSoftwareKeyboard(QWidget* widget, QWebElement element)
{
    keyboard()->showSoftwareKeyboard(widget, element);
}

void SoftwareKeyboardOwner::OnReqClose()
{
    if (m_keyboard)
        m_keyboard->OnReqClose(); // a keyboard never built is not open
}

bool SoftwareKeyboardOwner::isOpen() const
{
    return m_keyboard && m_keyboard->isOpen();
}

int SoftwareKeyboardOwner::getCallerType() const
{
    return m_keyboard ? m_keyboard->getCallerType() : orlixSoftwareKeyboard::CAL_NOT_SET;
}

bool SoftwareKeyboardOwner::admits(const QWidget* window) const
{
    // An unbuilt keyboard is a closed one, which is free for every window.
    return !m_keyboard || m_keyboard->admits(window);
}

void SoftwareKeyboardOwner::claimConversation(QWidget* window)
{
    // Before the build only the latest claim is kept.
    if (m_keyboard)
        m_keyboard->claimConversation(window);
    else
        m_claimedBy = window;
}

void SoftwareKeyboardOwner::openForScript(QWidget* window)
{
    keyboard()->openForScript(window);
}

void SoftwareKeyboardOwner::hideSoftwareKeyboard()
{
    if (m_keyboard)
        m_keyboard->hideSoftwareKeyboard();
}

void SoftwareKeyboardOwner::clearTextInCaller()
{
    if (m_keyboard)
        m_keyboard->clearTextInCaller();
}

QWebElement SoftwareKeyboardOwner::setAttrOnElement(QWebElement target)
{
    return m_keyboard ? m_keyboard->setAttrOnElement(target) : target;
}

void SoftwareKeyboardOwner::deliver(orlixSoftwareKeyboardJS::EN_ENTRY_SOURCE source, const QString& action,
                                    const QVariant& value)
{
    // Even a message that opens nothing builds the keyboard, because its page may be the receiver.
    keyboard()->deliver(source, action, value);
}

orlixSoftwareKeyboardJS* SoftwareKeyboardOwner::keyboardPageBridge()
{
    // Builds too, so merely checking whether the keyboard page listens starts loading that page.
    return keyboard()->keyboardPageBridge();
}
