// The developer's choice of user agent: the sample list of the resources plus the last agent
// the developer typed, which the application's settings store keeps as "CustomUserAgent".
#ifndef YVK_USERAGENTDIALOG_H
#define YVK_USERAGENTDIALOG_H

#include <QDialog>
#include <QStringList>

class QComboBox;

class UserAgentDialog : public QDialog {
    Q_OBJECT

public:
    // current: the agent the page sends now; it is preselected when it is one of the choices.
    UserAgentDialog(const QString& current, QWidget* parent);

    // The samples, then the stored custom agent when it is not one of them.
    static QStringList choices();
    // Keeps text as the custom agent when it is not one of the samples.
    static void rememberCustom(const QString& text);

    QComboBox* comboBox() const { return m_combo; }
    QString chosenText() const;

private:
    static QStringList samples();

    QComboBox* m_combo;
};

#endif
