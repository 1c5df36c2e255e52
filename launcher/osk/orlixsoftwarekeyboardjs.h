// The script bridge of the on-screen keyboard: the keyboard page and application pages reach it
// as the "keyboard" member of "skExt" and talk through it to each other and to the launcher.
// One bridge serves every page; as a member of skExt, no page can delete it.
#ifndef YVK_ORLIXSOFTWAREKEYBOARDJS_H
#define YVK_ORLIXSOFTWAREKEYBOARDJS_H

#include <QKeyEvent>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QWebElement>

class orlixSoftwareKeyboard;

class orlixSoftwareKeyboardJS : public QObject {
    Q_OBJECT

public:
    // Who sends a message, and so which side receives it when it is passed on.
    enum EN_ENTRY_SOURCE {
        E_ENTRY_APP = 0,       // script call for the application side (callAppEntry)
        E_ENTRY_INNER_APP = 1, // launcher call for the application side
        E_ENTRY_OSK = 2,       // script call for the keyboard page (callOSKEntry)
        E_ENTRY_INNER_OSK = 3, // launcher call for the keyboard page
    };

    explicit orlixSoftwareKeyboardJS(QObject* parent = nullptr);
    ~orlixSoftwareKeyboardJS() override;

    void setHandler(orlixSoftwareKeyboard* handler);
    // Publishes each name as an integer property numbered from 1.
    void setStringProperty(QStringList names);
    void innercallEntry(EN_ENTRY_SOURCE source, QString action, QVariant value);
    QVariant handleEntryCmd(EN_ENTRY_SOURCE source, QString action, QVariant value);

    static const char kInvalidCall[];

signals:
    void entryPoint(QString action, QVariant value);
    void setCallback(QString action, QVariant value);
    void sendKey(QKeyEvent event);

public slots:
    void command(QString cmd, QString value);
    QVariant callAppEntry(QString action, QVariant value = QVariant());
    QVariant copyAttrOfCaller(QWebElement element);
    QVariant callOSKEntry(QString action, QVariant value = QVariant());

private:
    static QVariant invalidCall(const QString& problem);
    // The error answer when the side that sent the call cannot receive answers, else null.
    QVariant checkReceiver(EN_ENTRY_SOURCE source);
    void passOn(EN_ENTRY_SOURCE source, const QString& action, const QVariant& value);
    // "hide": true when the message goes on to the script that opened the keyboard.
    bool handleHide(const QVariant& value);
    void showForScript(EN_ENTRY_SOURCE source);
    void sendKeyPair(int key, Qt::KeyboardModifiers modifiers, const QString& text, int count);

    orlixSoftwareKeyboard* handler;
};

#endif
