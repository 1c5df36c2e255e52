/*
 * Keeps at most one label on screen, centred near the top of the primary screen. The label closes
 * by timer and deletes itself on closing, which nulls the guarded pointer, so current() needs no
 * clean-up call.
 */
#include "window/viewernotice.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace {

QPointer<QLabel> g_notice;

} // namespace

void ViewerNotice::show(const QString& text, int shownMs)
{
    delete g_notice.data();
    auto* notice = new QLabel(text);
    notice->setObjectName(QStringLiteral("ViewerNotice"));
    notice->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                           | Qt::WindowDoesNotAcceptFocus);
    notice->setAttribute(Qt::WA_ShowWithoutActivating);
    notice->setAttribute(Qt::WA_DeleteOnClose);
    notice->setMargin(16);
    notice->setStyleSheet(QStringLiteral("QLabel { background: #202020; color: white; font-size: 24px; }"));
    notice->adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        notice->move(area.center().x() - notice->width() / 2, area.top() + area.height() / 10);
    }
    notice->show();
    // The label is the timer's context object: a notice replaced early takes its pending close
    // with it.
    QTimer::singleShot(shownMs, notice, &QWidget::close);
    g_notice = notice;
}

QWidget* ViewerNotice::current()
{
    return g_notice.data();
}
