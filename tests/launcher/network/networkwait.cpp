/*
 * Blocks a test while events still run, until a reply or page load ends or 30 seconds pass.
 */
#include "networkwait.h"

#include <QNetworkReply>
#include <QSignalSpy>
#include <QWebFrame>
#include <QWebPage>

namespace {
const int kTimeoutMs = 30000;
}

bool waitForReply(QNetworkReply* reply)
{
    QSignalSpy finished(reply, &QNetworkReply::finished);
    return reply->isFinished() || finished.wait(kTimeoutMs);
}

LoadResult loadInMainFrame(QWebPage* page, const QNetworkRequest& request)
{
    QSignalSpy finished(page, &QWebPage::loadFinished);
    page->mainFrame()->load(request);
    // The load may end inside load() itself; the spy, made earlier, has then already counted it.
    if (finished.isEmpty() && !finished.wait(kTimeoutMs))
        return LoadResult::TimedOut;
    return finished.first().first().toBool() ? LoadResult::Succeeded : LoadResult::Failed;
}
