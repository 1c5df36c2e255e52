/*
 * Offers the known user agents in an editable combo box and stores a typed one for the next time.
 * choices() fills the box from the resource list and the settings, and chosenText() gives what
 * stands in the field, picked or typed. The dialog itself stores nothing: its user passes the text
 * to rememberCustom().
 */
#include "devtools/useragentdialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QSettings>
#include <QTextStream>
#include <QVBoxLayout>

namespace {
const char kCustomUserAgentKey[] = "CustomUserAgent";
} // namespace

UserAgentDialog::UserAgentDialog(const QString& current, QWidget* parent)
    : QDialog(parent)
    , m_combo(new QComboBox(this))
{
    setWindowTitle(QStringLiteral("Change User Agent"));
    auto* layout = new QVBoxLayout(this);
    m_combo->setEditable(true);
    m_combo->insertItems(0, choices());
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    const int index = m_combo->findText(current, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // Filling the box may already have selected the first entry; -1 undoes that but leaves the
    // field empty, so the unknown agent is written in afterwards.
    m_combo->setCurrentIndex(index);
    if (index == -1)
        m_combo->setEditText(current);
    layout->addWidget(m_combo);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    if (parent)
        resize(int(parent->width() * 0.7), height());
}

QString UserAgentDialog::chosenText() const
{
    return m_combo->currentText();
}

QStringList UserAgentDialog::samples()
{
    QStringList list;
    QFile file(QStringLiteral(":/useragentlist.txt"));
    // Without the resource the list is empty: choices() then has the stored agent at most, and
    // rememberCustom() takes every text for a custom one.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return list;
    QTextStream stream(&file);
    while (!stream.atEnd()) {
        const QString line = stream.readLine().trimmed();
        if (!line.isEmpty())
            list.append(line);
    }
    return list;
}

QStringList UserAgentDialog::choices()
{
    QStringList list = samples();
    const QString custom = QSettings().value(kCustomUserAgentKey).toString();
    if (!custom.isEmpty() && !list.contains(custom))
        list.append(custom);
    return list;
}

void UserAgentDialog::rememberCustom(const QString& text)
{
    // Picking a sample leaves the stored agent as it was, so it stays on offer. There is one key,
    // so a newly typed agent replaces the one before.
    if (!samples().contains(text, Qt::CaseSensitive))
        QSettings().setValue(kCustomUserAgentKey, text);
}
