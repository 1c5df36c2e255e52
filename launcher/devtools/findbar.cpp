/*
 * Searches the page as the text changes or a button is pressed, and keeps the chosen options
 * between searches. Every control ends in find(), which flips the control's bit in m_searchFlags,
 * so the flags follow the check boxes: both start cleared and change together. Selecting a match
 * and highlighting all matches are two separate calls to the page.
 */
#include "devtools/findbar.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QToolButton>
#include <QWebPage>

namespace {
const QColor kNotFound(255, 0, 0, 127);
} // namespace

FindBar::FindBar(QWebPage* page, QWidget* parent)
    : QToolBar(QStringLiteral("Find"), parent)
    , m_page(page)
    , m_searchEdit(new QLineEdit(this))
    , m_searchFlags(0)
{
    setObjectName(QStringLiteral("FindBar"));
    setMovable(false);
    auto* close = new QToolButton(this);
    close->setText(QStringLiteral("X"));
    connect(close, &QToolButton::clicked, this, &FindBar::showFindBar);
    addWidget(close);
    m_searchEdit->setMaximumWidth(200);
    connect(m_searchEdit, &QLineEdit::textChanged, this, [this] { find(Forward); });
    addWidget(m_searchEdit);
    addModeButton(Qt::LeftArrow, Backward);
    addModeButton(Qt::RightArrow, Forward);
    addModeCheckBox(QStringLiteral("Case Sensitive"), CaseSensitive);
    addModeCheckBox(QStringLiteral("Wrap Around"), WrapAround);
    addModeCheckBox(QStringLiteral("HighLight All"), HighlightAll);
    hide();
}

void FindBar::addModeButton(Qt::ArrowType arrow, int mode)
{
    auto* button = new QToolButton(this);
    button->setArrowType(arrow);
    connect(button, &QToolButton::clicked, this, [this, mode] { find(mode); });
    addWidget(button);
}

void FindBar::addModeCheckBox(const QString& text, int mode)
{
    auto* box = new QCheckBox(text, this);
    connect(box, &QCheckBox::stateChanged, this, [this, mode] { find(mode); });
    addWidget(box);
}

void FindBar::showFindBar()
{
    if (isHidden()) {
        show();
        // A selection that differs from the old text fires textChanged, so the search for it
        // starts from here.
        m_searchEdit->setText(m_page->selectedText());
        m_searchEdit->setFocus(Qt::OtherFocusReason);
        return;
    }
    hide();
    removeHighlights();
}

void FindBar::removeHighlights()
{
    // With the highlight flag, an empty text makes the page drop its existing highlights.
    m_page->findText(QString(), QWebPage::HighlightAllOccurrences);
}

void FindBar::find(int mode)
{
    QPalette palette = m_searchEdit->palette();
    palette.setColor(m_searchEdit->backgroundRole(), Qt::white);
    removeHighlights();
    // The exclusive or turns an option on at one call and off at the next, while Forward is 0 and
    // changes nothing. With CaseSensitive and WrapAround set the flags are 6; Backward makes them
    // 7 for the search, and the second flip brings back 6.
    m_searchFlags ^= mode;
    const QString text = m_searchEdit->text();
    if (mode == Forward || mode == Backward) {
        // The highlight bit is masked out because with it the page would mark matches instead of
        // moving the selection to the next one.
        const bool found = m_page->findText(text, QWebPage::FindFlags(m_searchFlags & ~HighlightAll));
        m_searchFlags ^= mode; // the direction holds for this one search only
        if (!found && !text.isEmpty())
            palette.setColor(m_searchEdit->backgroundRole(), kNotFound);
        m_searchEdit->setPalette(palette);
    }
    // Runs for option changes too, since the old highlights were removed above and may no longer
    // fit the new options.
    if (m_searchFlags & HighlightAll)
        m_page->findText(text, QWebPage::FindFlags(m_searchFlags));
}
