// The script bridge of the on-screen keyboard, the "keyboard" member of "skExt". The keyboard page
// has one bridge, with which it draws, types and answers; every application window with the
// keyboard has one of its own, through which its pages open the keyboard for themselves and hear
// only their own window's keyboard sessions. An application's bridge reaches the caller's field
// only while the open session is its window's: one application never reads, types into or
// replaces another's field.
#ifndef YVK_ORLIXSOFTWAREKEYBOARDJS_H
#define YVK_ORLIXSOFTWAREKEYBOARDJS_H

#include <QKeyEvent>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QWebElement>

class KeyboardHandler;
class QWidget;

class orlixSoftwareKeyboardJS : public QObject {
    Q_OBJECT
    // Read-only for script: a page that renamed the bridge would take it from later documents.
    Q_PROPERTY(QString objectName READ objectName)

public:
    // Who sends a message, and so which side receives it when it is passed on.
    enum EN_ENTRY_SOURCE {
        E_ENTRY_APP = 0,       // script call for the application side (callAppEntry)
        E_ENTRY_INNER_APP = 1, // launcher call for the application side
        E_ENTRY_OSK = 2,       // script call for the keyboard page (callOSKEntry)
        E_ENTRY_INNER_OSK = 3, // launcher call for the keyboard page
    };

    // Without a window, the keyboard page's bridge; with one, that application window's.
    explicit orlixSoftwareKeyboardJS(QObject* parent = nullptr, QWidget* applicationWindow = nullptr);
    ~orlixSoftwareKeyboardJS() override;

    void setHandler(KeyboardHandler* handler);
    // Publishes each name as an integer property numbered from 1.
    void setStringProperty(QStringList names);
    // The caller types, results and layers pages compare with.
    void publishConstants();
    void innercallEntry(EN_ENTRY_SOURCE source, QString action, QVariant value);
    QVariant handleEntryCmd(EN_ENTRY_SOURCE source, QString action, QVariant value);
    // The window whose pages this bridge serves; null for the keyboard page's bridge.
    QWidget* applicationWindow() const { return m_window; }
    // Hands a passed-on message to this bridge's page.
    void deliver(EN_ENTRY_SOURCE source, const QString& action, const QVariant& value);
    // Forgets the script functions of a document that is being replaced.
    void dropScriptConnections();

    static const char kInvalidCall[];

signals:
    void entryPoint(QString action, QVariant value);
    void setCallback(QString action, QVariant value);
    void sendKey(QKeyEvent event);

public slots:
    void command(QString cmd, QString value);
    QVariant callAppEntry(QString action, QVariant value = QVariant());
    QVariant copyAttrOfCaller(QWebElement element);
    // Script that hands in no element (nothing, null, undefined) gets the answer a null element
    // gets, not the engine's type error: only these reach this overload, never an element.
    QVariant copyAttrOfCaller(QObject* noElement = nullptr);
    QVariant callOSKEntry(QString action, QVariant value = QVariant());

private:
    static QVariant invalidCall(const QString& problem);
    // The error answer when the side that sent the call cannot receive answers, else null.
    QVariant checkReceiver(EN_ENTRY_SOURCE source);
    bool listensToEntryPoint() const;
    // An application's bridge may reach the keyboard while it is free or in its window's session.
    bool mayReachKeyboard() const;
    // True when the open session is this application window's (always for the keyboard page).
    bool ownsSession() const;
    void passOn(EN_ENTRY_SOURCE source, const QString& action, const QVariant& value);
    // "hide": true when the message goes on to the script that opened the keyboard.
    bool handleHide(const QVariant& value);
    void showForScript(EN_ENTRY_SOURCE source);
    void sendKeyPair(int key, Qt::KeyboardModifiers modifiers, const QString& text, int count);

    KeyboardHandler* handler;
    QWidget* const m_window;
};

#endif
