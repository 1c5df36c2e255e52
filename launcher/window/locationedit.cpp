/*
 * Draws load progress as the field's own background. setProgress stores a clamped percentage and
 * asks for a repaint; paintEvent turns it into a gradient palette before the base class paints,
 * and at 100 starts a timer whose reset removes the bar. The icon is a child label, with a left
 * text margin keeping text clear of it.
 */
#include "window/locationedit.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QLinearGradient>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {
const int kPageIconSize = 16;
const int kClearDelayMs = 100;
const QColor kProgressColour(120, 180, 240);
} // namespace

// Loaded on first use and shared by every address field for the rest of the process.
static const QPixmap& defaultPageIcon()
{
    // Never deleted, so no pixmap is destroyed after the application object has gone.
    static const QPixmap* icon = [] {
        Q_INIT_RESOURCE(resources);
        return new QPixmap(QStringLiteral(":/favicon.png"));
    }();
    return *icon;
}

LocationEdit::LocationEdit(QWidget* parent)
    : QLineEdit(parent)
    , m_progress(0)
    , m_pageIconLabel(new QLabel(this))
{
    m_clearTimer.setSingleShot(true);
    connect(&m_clearTimer, &QTimer::timeout, this, &LocationEdit::reset);
    m_pageIconLabel->setFixedSize(kPageIconSize, kPageIconSize);
    m_pageIconLabel->setPixmap(defaultPageIcon());
}

void LocationEdit::setPageIcon(const QIcon& icon)
{
    m_pageIconLabel->setPixmap(icon.isNull() ? defaultPageIcon() : icon.pixmap(kPageIconSize, kPageIconSize));
}

void LocationEdit::setProgress(int progress)
{
    // A new load may begin within the 100 ms after the last one completed; the pending reset would
    // wipe its progress.
    m_clearTimer.stop();
    m_progress = qBound(0, progress, 100);
    update();
}

void LocationEdit::reset()
{
    m_clearTimer.stop();
    m_progress = 0;
    update();
}

void LocationEdit::paintEvent(QPaintEvent* event)
{
    applyProgressBrush();
    QLineEdit::paintEvent(event);
    // The full bar stays a moment after the load completes.
    if (m_progress == 100)
        m_clearTimer.start(kClearDelayMs);
}

void LocationEdit::applyProgressBrush()
{
    // Taken from the application, because this widget's own Base may still hold the previous
    // gradient.
    const QColor background = QApplication::palette().color(QPalette::Base);
    QPalette palette = this->palette();
    if (m_progress == 0) {
        palette.setBrush(QPalette::Base, background);
    } else {
        const qreal end = m_progress / 100.0;
        QLinearGradient gradient(0, 0, width(), 0);
        gradient.setColorAt(0, kProgressColour);
        gradient.setColorAt(end, kProgressColour);
        // At 40 the colour runs to 0.4 and the background starts at 0.401; at 100 the extra stop
        // would be 1.001, outside the gradient's 0 to 1 range.
        if (m_progress != 100)
            gradient.setColorAt(end + 0.001, background);
        palette.setBrush(QPalette::Base, gradient);
    }
    setPalette(palette);
}

void LocationEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    // Contents from y 2 to 21 have their centre rounded down to 11, so the icon goes to 11 + 1 - 8
    // = 4, two pixels from either edge.
    m_pageIconLabel->move(contents.left() + 2, contents.center().y() + 1 - kPageIconSize / 2);
    QMargins margins = textMargins();
    margins.setLeft(m_pageIconLabel->sizeHint().width() + 2);
    setTextMargins(margins);
}
