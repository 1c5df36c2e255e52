/*
 * Records log lines through a Qt message handler and runs page loads to their end, with a signal
 * spy set up before each load starts.
 */
#include "pageprobe.h"

#include <QSignalSpy>
#include <QWebFrame>

namespace {
// Shared by all captures, because a message handler is a plain function without an object; a new
// capture clears the lines.
QStringList capturedLines;

void captureMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    capturedLines.append(message);
}

bool waitForLoad(QSignalSpy& spy)
{
    // A load that has already ended skips the wait, and a failed load also counts as ended.
    return !spy.isEmpty() || spy.wait(15000);
}
} // namespace

MessageCapture::MessageCapture()
    : m_previous(qInstallMessageHandler(captureMessage))
{
    capturedLines.clear();
}

MessageCapture::~MessageCapture()
{
    qInstallMessageHandler(m_previous);
}

const QStringList& MessageCapture::lines() const
{
    return capturedLines;
}

bool MessageCapture::contains(const QString& text) const
{
    for (const QString& line : capturedLines) {
        if (line.contains(text))
            return true;
    }
    return false;
}

bool loadAndWait(QWebPage* page, const QUrl& url)
{
    QSignalSpy finished(page, &QWebPage::loadFinished);
    page->mainFrame()->load(url);
    return waitForLoad(finished);
}

bool setHtmlAndWait(QWebPage* page, const QString& html, const QUrl& baseUrl)
{
    QSignalSpy finished(page, &QWebPage::loadFinished);
    page->mainFrame()->setHtml(html, baseUrl);
    return waitForLoad(finished);
}
