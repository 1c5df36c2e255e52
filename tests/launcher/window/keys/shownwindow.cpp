/*
 * Puts a launcher window on the screen with a given page and gives tests the widgets to send input
 * to. A successful show() has to come before any key is sent, because it loads the page, activates
 * the window and focuses the view.
 */
#include "shownwindow.h"

#include "window/webviewgraphicsbased.h"

#include <QSignalSpy>
#include <QTest>
#include <QWebPage>

ShownWindow::ShownWindow(WindowOptions options)
    : m_window(new LauncherWindow(nullptr, &options))
{
    m_window->resize(640, 480);
}

ShownWindow::~ShownWindow()
{
    // The pointer is null if the window already deleted itself, and deleting null does nothing.
    delete m_window.data();
}

bool ShownWindow::show(const QString& html)
{
    QSignalSpy loaded(m_window->page(), &QWebPage::loadFinished);
    m_window->page()->mainFrame()->setHtml(html);
    // The load may finish inside setHtml; waiting for a second signal would then time out.
    if (loaded.isEmpty() && !loaded.wait(20000))
        return false;
    m_window->show();
    m_window->activateWindow();
    if (!QTest::qWaitForWindowActive(m_window))
        return false;
    m_window->getView()->setFocus(Qt::OtherFocusReason);
    return true;
}

QVariant ShownWindow::eval(const QString& script) const
{
    return m_window->page()->mainFrame()->evaluateJavaScript(script);
}

QWidget* ShownWindow::keyTarget() const
{
    return m_window->getView();
}

QWidget* ShownWindow::pointerTarget() const
{
    if (WebViewGraphicsBased* view = qobject_cast<WebViewGraphicsBased*>(m_window->getView()))
        return view->viewport();
    return m_window->getView();
}

void evalInEveryFrame(QWebFrame* frame, const QString& script)
{
    frame->evaluateJavaScript(script);
    for (QWebFrame* child : frame->childFrames())
        evalInEveryFrame(child, script);
}
