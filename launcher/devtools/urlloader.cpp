/*
 * Loads the entries of a list file one after another in a frame, moving on when the page has
 * settled or its time is up. The constructor only connects the signals and reads the list;
 * loadNext() must be called to load the first entry. After that the load signals keep
 * m_framesLoading, the settle timer leads to checkIfFinished(), and its pageLoadFinished signal
 * brings the next loadNext(), directly or after the extra pause. When no entry is left, the loader
 * disconnects itself from the page and emits listExhausted.
 */
#include "devtools/urlloader.h"

#include <QFile>
#include <QUrl>
#include <QWebFrame>
#include <QWebPage>
#include <QtDebug>

#include <cstdio>

namespace {
// A page counts as settled when no load starts within this time after the last one finished.
const int kSettleMs = 200;
} // namespace

UrlLoader::UrlLoader(QWebFrame* frame, const QString& inputFileName, int timeoutSeconds, int extraTimeSeconds)
    : QObject(nullptr)
    , m_nextIndex(0)
    , m_frame(frame)
    , m_out(stdout)
    , m_loadedCount(0)
    , m_framesLoading(0)
    , m_listReadable(false)
    , m_exhausted(false)
{
    m_finishCheckTimer.setInterval(kSettleMs);
    m_finishCheckTimer.setSingleShot(true);
    connect(&m_finishCheckTimer, &QTimer::timeout, this, &UrlLoader::checkIfFinished);
    // The page, not the frame, so that sub-frame loads count too.
    connect(frame->page(), &QWebPage::loadStarted, this, &UrlLoader::frameLoadStarted);
    connect(frame->page(), &QWebPage::loadFinished, this, &UrlLoader::frameLoadFinished);

    // With 0 the timer is never connected, so nothing but a settled page moves the list on.
    if (timeoutSeconds) {
        m_timeoutTimer.setInterval(timeoutSeconds * 1000);
        m_timeoutTimer.setSingleShot(true);
        connect(frame, &QWebFrame::loadStarted, &m_timeoutTimer, qOverload<>(&QTimer::start));
        connect(&m_timeoutTimer, &QTimer::timeout, this, &UrlLoader::loadNext);
    }
    if (extraTimeSeconds) {
        m_extraTimeTimer.setInterval(extraTimeSeconds * 1000);
        m_extraTimeTimer.setSingleShot(true);
        connect(this, &UrlLoader::pageLoadFinished, &m_extraTimeTimer, qOverload<>(&QTimer::start));
        connect(&m_extraTimeTimer, &QTimer::timeout, this, &UrlLoader::loadNext);
    } else {
        connect(this, &UrlLoader::pageLoadFinished, this, &UrlLoader::loadNext);
    }
    loadUrlList(inputFileName);
}

void UrlLoader::loadNext()
{
    // loadNext() can come from any of several timers. Stopping all of them keeps a shot still
    // pending for the old page from skipping the new one.
    m_timeoutTimer.stop();
    m_extraTimeTimer.stop();
    m_finishCheckTimer.stop();
    m_framesLoading = 0;
    QString entry;
    // Invalid entries (empty lines among them) are skipped without a word.
    while (getUrl(entry)) {
        const QUrl url(entry, QUrl::StrictMode);
        if (!url.isValid())
            continue;
        // Qt::endl flushes, so the line is out before the load begins and the last one printed
        // names the page being loaded. Only valid entries are counted.
        m_out << "Loading " << entry << " ......" << ++m_loadedCount << Qt::endl;
        if (m_frame)
            m_frame->load(url);
        return;
    }
    stopWatching();
}

// The list is done: later loads of the page are none of the loader's business.
void UrlLoader::stopWatching()
{
    // Further calls of loadNext() end here, which keeps listExhausted to a single emission.
    if (m_exhausted)
        return;
    m_exhausted = true;
    if (m_frame) {
        disconnect(m_frame, nullptr, this, nullptr);
        disconnect(m_frame->page(), nullptr, this, nullptr);
    }
    emit listExhausted();
}

void UrlLoader::checkIfFinished()
{
    // With a main frame and one sub-frame loading the count is 2. The sub-frame's finish makes it
    // 1 and starts the timer, whose check finds a load open and does nothing; the main frame's
    // finish makes it 0, and the check 200 ms later reports the page.
    if (!m_framesLoading)
        emit pageLoadFinished();
}

void UrlLoader::frameLoadStarted()
{
    ++m_framesLoading;
    // A load that starts during the settle time cancels the pending check, as a script or redirect
    // may still be bringing in content.
    m_finishCheckTimer.stop();
}

void UrlLoader::frameLoadFinished()
{
    --m_framesLoading;
    m_finishCheckTimer.start();
}

bool UrlLoader::getUrl(QString& url)
{
    if (m_nextIndex == m_urlList.size())
        return false;
    url = m_urlList.at(m_nextIndex++);
    return true;
}

void UrlLoader::loadUrlList(const QString& inputFileName)
{
    QFile inputFile(inputFileName);
    if (!inputFile.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug() << "Can't open list file";
        return;
    }
    m_listReadable = true;
    QTextStream stream(&inputFile);
    while (!stream.atEnd())
        m_urlList.append(stream.readLine());
    m_nextIndex = 0;
}
