/*
 * Turns the calls of page scripts and the launcher into keyboard actions and into messages for the
 * other side. All three entry methods end in handleEntryCmd, which checks access and listeners,
 * claims the conversation and then acts on the action name. Messages leave through the handler if
 * one is set, otherwise straight through this object's signals. Typing ends as sendKey events on
 * the bridge without a window; a bridge with a window hands its commands to that one.
 */
#include "osk/orlixsoftwarekeyboardjs.h"

#include "osk/keyboardhandler.h"
#include "osk/orlixsoftwarekeyboard.h"
#include "tracesink.h"

#include <QKeySequence>
#include <QVariantMap>

const char orlixSoftwareKeyboardJS::kInvalidCall[] = "InvalidCall";

namespace {

const char kKeyboardInUse[] = "Keyboard is in use by another application";
const char kNotOnScreen[] = "Keyboard opens only for the application on screen";
const char kNotTextField[] = "Caller object is not text field object";

} // namespace

orlixSoftwareKeyboardJS::orlixSoftwareKeyboardJS(QObject* parent, QWidget* applicationWindow)
    : QObject(parent)
    , handler(nullptr)
    , m_window(applicationWindow)
{
    fprintf_ptr(stderr, ">orlixSoftwareKeyboardJS::%s[%4d], parent=%p\n", __FUNCTION__, __LINE__,
                static_cast<void*>(parent));
    setObjectName("keyboard");
}

orlixSoftwareKeyboardJS::~orlixSoftwareKeyboardJS()
{
    fprintf_ptr(stderr, ">orlixSoftwareKeyboardJS::%s[%4d], this=%p\n", __FUNCTION__, __LINE__,
                static_cast<void*>(this));
}

void orlixSoftwareKeyboardJS::setHandler(KeyboardHandler* keyboard)
{
    handler = keyboard;
}

void orlixSoftwareKeyboardJS::setStringProperty(QStringList names)
{
    // Numbering restarts at 1 with each list, so position is the value: CAL_ELEM_INPUT, fourth in
    // its list, becomes 4, and RES_CANCEL becomes 2. The lists in publishConstants must keep the
    // order of the CallerType and Result enums, or scripts compare with wrong numbers.
    for (int i = 0; i < names.size(); ++i)
        setProperty(names.at(i).toLatin1().constData(), i + 1);
}

void orlixSoftwareKeyboardJS::publishConstants()
{
    setStringProperty({"CAL_JAVASCRIPT", "CAL_BROWSER_LINE", "CAL_BROWSER_MULTI", "CAL_ELEM_INPUT", "CAL_ELEM_TEXTAREA"});
    setStringProperty({"RES_VALIDATE", "RES_CANCEL"});
    setStringProperty({"LYR_GUI_TOP", "LYR_GUI_MIDDLE", "LYR_WEBVIEW", "LYR_CLOUDTV", "LYR_GUI_BOTTOM"});
}

void orlixSoftwareKeyboardJS::innercallEntry(EN_ENTRY_SOURCE source, QString action, QVariant value)
{
    fprintf_ptr(stderr, ">orlixSoftwareKeyboardJS::%s[%4d], source=%d, action=%s\n", __FUNCTION__, __LINE__,
                source, action.toLocal8Bit().constData());
    // The two script sources are dropped here. The answer of handleEntryCmd is dropped too, so a
    // refused launcher call shows no error to its caller.
    if (source == E_ENTRY_INNER_APP || source == E_ENTRY_INNER_OSK)
        handleEntryCmd(source, action, value);
}

QVariant orlixSoftwareKeyboardJS::callAppEntry(QString action, QVariant value)
{
    fprintf_ptr(stderr, ">orlixSoftwareKeyboardJS::%s[%4d], EntrySrc=%d(E_ENTRY_APP), action=%s\n", __FUNCTION__,
                __LINE__, E_ENTRY_APP, action.toLocal8Bit().constData());
    return handleEntryCmd(E_ENTRY_APP, action, value);
}

QVariant orlixSoftwareKeyboardJS::callOSKEntry(QString action, QVariant value)
{
    fprintf_ptr(stderr, ">orlixSoftwareKeyboardJS::%s[%4d], EntrySrc=%d(E_ENTRY_OSK), action=%s\n", __FUNCTION__,
                __LINE__, E_ENTRY_OSK, action.toLocal8Bit().constData());
    return handleEntryCmd(E_ENTRY_OSK, action, value);
}

QVariant orlixSoftwareKeyboardJS::copyAttrOfCaller(QWebElement element)
{
    fprintf_ptr(stderr, ">orlixSoftwareKeyboardJS::%s[%4d], ele=%s\n", __FUNCTION__, __LINE__,
                element.tagName().toLocal8Bit().constData());
    // With no handler there is no caller to copy from, and the element goes back unchanged.
    if (!handler)
        return QVariant::fromValue(element);
    const int caller = handler->getCallerType();
    // Only fields inside a web page have attributes to copy. A native widget or a session opened
    // by script gets the error answer.
    const bool textField =
        caller == orlixSoftwareKeyboard::CAL_ELEM_INPUT || caller == orlixSoftwareKeyboard::CAL_ELEM_TEXTAREA;
    if (!textField || !ownsSession()) // another application's field is no caller of this page's
        return invalidCall(kNotTextField);
    return QVariant::fromValue(handler->setAttrOnElement(element));
}

QVariant orlixSoftwareKeyboardJS::copyAttrOfCaller(QObject* noElement)
{
    Q_UNUSED(noElement)
    return copyAttrOfCaller(QWebElement());
}

QVariant orlixSoftwareKeyboardJS::invalidCall(const QString& problem)
{
    // Every refusal has this shape: a list of two strings, the marker first and the reason second,
    // which a script can tell from the plain true of an accepted call.
    return QStringList{kInvalidCall, problem};
}

QVariant orlixSoftwareKeyboardJS::checkReceiver(EN_ENTRY_SOURCE source)
{
    // Answers to a call for the keyboard page come back through setCallback, so a caller with
    // nothing connected there would never hear them.
    if (source == E_ENTRY_OSK && receivers(SIGNAL(setCallback(QString, QVariant))) == 0)
        return invalidCall("setCallback.connect function should be called");
    // Launcher calls pass without a listener, as do calls for the application side when this
    // bridge's own entryPoint is connected.
    if (source != E_ENTRY_APP || listensToEntryPoint())
        return QVariant();
    // An application's call for the application side is answered when the keyboard page listens.
    const orlixSoftwareKeyboardJS* keyboardPage = (m_window && handler) ? handler->keyboardPageBridge() : nullptr;
    if (!keyboardPage || !keyboardPage->listensToEntryPoint())
        return invalidCall("entryPoint.connect of caller isn't defined");
    return QVariant();
}

bool orlixSoftwareKeyboardJS::listensToEntryPoint() const
{
    return receivers(SIGNAL(entryPoint(QString, QVariant))) > 0;
}

// Returns a refusal list, a bool for "isvisible", the caller type for "getcallertype", or true for
// other accepted actions. Those two queries are answered here and not passed on.
QVariant orlixSoftwareKeyboardJS::handleEntryCmd(EN_ENTRY_SOURCE source, QString action, QVariant value)
{
    fprintf_ptr(stderr, ">orlixSoftwareKeyboardJS::%s[%4d], source=%d, action=%s\n", __FUNCTION__, __LINE__, source,
                action.toLocal8Bit().constData());
    // This comes before the claim below, so a window that is refused cannot redirect the answers
    // meant for the window in session.
    if (!mayReachKeyboard())
        return invalidCall(kKeyboardInUse);
    const QVariant refused = checkReceiver(source);
    if (refused.isValid())
        return refused;
    if (handler && m_window)
        handler->claimConversation(m_window); // answers to what it says now come back to it
    QVariant answer(true);
    // Matching ignores case, while the message passed on keeps the sender's own spelling.
    const QString name = action.toLower();
    // A hidden application (a silent preload, one put in the background) would receive what the
    // viewer types for the application on screen.
    if (name == "show" && m_window && !m_window->window()->isVisible())
        return invalidCall(kNotOnScreen);
    if (name == "show") {
        // Opening comes before passing on, so the keyboard has already been asked to open when the
        // message goes out.
        showForScript(source);
        passOn(source, action, value);
    } else if (name == "hide") {
        if (handleHide(value))
            passOn(source, action, value);
    } else if (name == "isvisible") {
        if (handler)
            answer = handler->isOpen();
    } else if (name == "getcallertype") {
        if (handler)
            answer = handler->getCallerType();
    } else {
        passOn(source, action, value);
    }
    return answer;
}

bool orlixSoftwareKeyboardJS::mayReachKeyboard() const
{
    return !m_window || !handler || handler->admits(m_window);
}

bool orlixSoftwareKeyboardJS::ownsSession() const
{
    // The open check is needed because admits also agrees while the keyboard is closed, when no
    // window has a session.
    return !m_window || (handler && handler->isOpen() && handler->admits(m_window));
}

void orlixSoftwareKeyboardJS::showForScript(EN_ENTRY_SOURCE source)
{
    const bool internal = source == E_ENTRY_INNER_APP || source == E_ENTRY_INNER_OSK;
    // A script's "show" opens the keyboard only if it is closed and no caller is set. If it is
    // already open, has a caller, or the call came from the launcher, the message is just passed
    // on.
    if (handler && !handler->isOpen() && handler->getCallerType() == orlixSoftwareKeyboard::CAL_NOT_SET
        && !internal)
        handler->openForScript(m_window);
}

bool orlixSoftwareKeyboardJS::handleHide(const QVariant& value)
{
    // The script that opened the keyboard has no field to fill, so nothing is typed and the true
    // result sends the message, with its value, on to that script.
    if (handler && handler->getCallerType() == orlixSoftwareKeyboard::CAL_JAVASCRIPT) {
        handler->hideSoftwareKeyboard();
        return true;
    }
    const QVariantMap result = value.toMap();
    // With {result: 1, value: "abc"} the field is emptied and "abc" typed in its place; with
    // result 2 the field keeps its text. A value that is not a map reads as result 0 and only
    // hides the keyboard.
    if (result.value("result").toInt() == orlixSoftwareKeyboard::RES_VALIDATE) {
        if (handler)
            handler->clearTextInCaller();
        // Must come before hiding: on an application's bridge, command drops the text once the
        // keyboard is no longer open.
        command("InsertText", result.value("value").toString());
    }
    if (handler)
        handler->hideSoftwareKeyboard();
    return false;
}

void orlixSoftwareKeyboardJS::passOn(EN_ENTRY_SOURCE source, const QString& action, const QVariant& value)
{
    if (handler)
        handler->deliver(source, action, value);
    else
        deliver(source, action, value);
}

void orlixSoftwareKeyboardJS::deliver(EN_ENTRY_SOURCE source, const QString& action, const QVariant& value)
{
    // The source names the side addressed: application messages go out as setCallback, keyboard
    // page messages as entryPoint.
    if (source == E_ENTRY_APP || source == E_ENTRY_INNER_APP)
        emit setCallback(action, value);
    else
        emit entryPoint(action, value);
}

void orlixSoftwareKeyboardJS::dropScriptConnections()
{
    // Removes every receiver of these two signals but leaves sendKey connected, so typing still
    // works. Until the new document connects, checkReceiver finds no listener here.
    disconnect(this, &orlixSoftwareKeyboardJS::entryPoint, nullptr, nullptr);
    disconnect(this, &orlixSoftwareKeyboardJS::setCallback, nullptr, nullptr);
}

void orlixSoftwareKeyboardJS::command(QString cmd, QString value)
{
    // What the viewer types may be a password: the trace gives its length only.
    fprintf_ptr(stderr, ">orlixSoftwareKeyboardJS::%s[%4d], cmd=%s, value=<%d characters>\n", __FUNCTION__, __LINE__,
                cmd.toLocal8Bit().constData(), int(value.size()));
    if (m_window) {
        // An application types only into its own window's field, through the keys' one path.
        if (handler && ownsSession() && handler->keyboardPageBridge())
            handler->keyboardPageBridge()->command(cmd, value);
        // Reached whether or not the command was forwarded: without an open session of its own
        // window it is dropped silently. Forwarding goes one step only, since the keyboard page's
        // bridge has no window.
        return;
    }
    const QString name = cmd.toLower();
    if (name == "inserttext") {
        const QKeySequence sequence(value);
        // Text that names one key also carries its key code: "a" gives Qt::Key_A while the event
        // text stays "a". The mask strips modifiers, so the literal text "Ctrl+A" is not sent as a
        // shortcut. Text that parses as no key or several gives 0.
        int key = sequence.count() == 1 ? sequence[0] & ~Qt::KeyboardModifierMask : 0;
        if (key == Qt::Key_unknown)
            key = 0; // text that names no key still types as text
        sendKeyPair(key, Qt::NoModifier, value, value.length());
    } else if (name == "inserttab") {
        // Tab and newline travel as text with key code 0, so a receiver must look at the text, not
        // the key.
        sendKeyPair(0, Qt::NoModifier, "\t", 0);
    } else if (name == "insertnewline") {
        sendKeyPair(0, Qt::NoModifier, "\n", 0);
    } else if (name == "backwarddelete") {
        sendKeyPair(Qt::Key_Backspace, Qt::NoModifier, QString(), 1);
    } else if (name == "delete") {
        sendKeyPair(Qt::Key_Delete, Qt::NoModifier, QString(), 1);
    } else if (name == "selectall") {
        // Ctrl+End puts the cursor at the end, then Ctrl+Shift+Home extends the selection back to
        // the start. In reverse order nothing would be selected.
        sendKeyPair(Qt::Key_End, Qt::ControlModifier, QString(), 1);
        sendKeyPair(Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier, QString(), 1);
    } else if (name == "exit") {
        if (handler)
            handler->hideSoftwareKeyboard();
    }
}

void orlixSoftwareKeyboardJS::sendKeyPair(int key, Qt::KeyboardModifiers modifiers, const QString& text, int count)
{
    // Press and release carry the same key, text and count, and neither is marked as auto-repeat.
    emit sendKey(QKeyEvent(QEvent::KeyPress, key, modifiers, text, false, ushort(count)));
    emit sendKey(QKeyEvent(QEvent::KeyRelease, key, modifiers, text, false, ushort(count)));
}
