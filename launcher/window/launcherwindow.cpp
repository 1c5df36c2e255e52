#include "launcherwindow.h"

#include "tracesink.h"

#include <QCloseEvent>
#include <QWebFrame>
#include <QWebPage>
#include <QWebView>

LauncherWindow::LauncherWindow(QWebPage* page, WindowOptions* options, QGraphicsScene*, QWidget* parent)
    : QMainWindow(parent)
    , m_view(new QWebView(this))
{
    if (options)
        m_windowOptions = *options;
    setAttribute(Qt::WA_DeleteOnClose);
    if (page)
        m_view->setPage(page);
    setCentralWidget(m_view);
    connect(this, &LauncherWindow::invokeClosePage, this, &LauncherWindow::closePage, Qt::QueuedConnection);
}

LauncherWindow::~LauncherWindow() = default;

QWidget* LauncherWindow::getView() const
{
    return m_view;
}

QWebPage* LauncherWindow::page() const
{
    return m_view->page();
}

bool LauncherWindow::isHbbtvPage() const
{
    return false;
}

bool LauncherWindow::eventFilter(QObject* watched, QEvent* event)
{
    return QMainWindow::eventFilter(watched, event);
}

void LauncherWindow::emitClosePage(bool forceCloseByLauncher)
{
    emit invokeClosePage(forceCloseByLauncher); // always queued: the caller may be inside the page
}

void LauncherWindow::closePage(bool forceCloseByLauncher)
{
    fprintf_ptr(stderr, "### >LauncherWindow::%s[%4d], canExitKeyCloseWindow=%d, forceCloseByLauncher=%d\n",
                __FUNCTION__, __LINE__, m_windowOptions.canExitKeyCloseWindow, forceCloseByLauncher);
    page()->mainFrame()->setHtml("<html></html>");
    close();
    emit onClose(this);
}

void LauncherWindow::closeEvent(QCloseEvent* event)
{
    emit windowClosed();
    event->accept();
}
