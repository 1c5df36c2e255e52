#include "toolkit/qmultimediahandler.h"

#include "toolkit/livewebpages.h"

#include <QCoreApplication>
#include <QThread>
#include <QWebElement>
#include <QWebFrame>
#include <QWebPage>

namespace {
// Run on one media element; a document that is gone or refuses script counts nothing.
const char* const kPauseMedia = "(function (media) { try { media.pause(); return 1; } catch (e) { return 0; } })(this)";
} // namespace

QMultimediaHandler* multimediaHandler()
{
    static QMultimediaHandler handler;
    return &handler;
}

int QMultimediaHandler::forceStopAllMediaPlayers()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return 0;
    if (QThread::currentThread() != app->thread()) {
        QMetaObject::invokeMethod(app, [] { stopMediaOnMainThread(); }, Qt::QueuedConnection);
        return 0;
    }
    return stopMediaOnMainThread();
}

void QMultimediaHandler::preloadMultimediaPlayers()
{
}

// The elements are found without script: a frame without media is not made to set up its
// script environment (and with it the engine's media framework) only to be told to pause.
int QMultimediaHandler::stopMediaOnMainThread()
{
    const QString script = QString::fromLatin1(kPauseMedia);
    int paused = 0;
    for (QWebPage* page : LiveWebPages::all()) {
        for (QWebFrame* frame : LiveWebPages::framesOf(page->mainFrame())) {
            for (QWebElement media : frame->findAllElements(QStringLiteral("audio, video")))
                paused += media.evaluateJavaScript(script).toInt();
        }
    }
    return paused;
}
