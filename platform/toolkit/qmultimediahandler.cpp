#include "toolkit/qmultimediahandler.h"

#include "toolkit/livewebpages.h"

#include <QCoreApplication>
#include <QThread>
#include <QWebFrame>
#include <QWebPage>

namespace {
// Counts what it paused; a frame whose document is gone or refuses script counts nothing.
const char* const kPauseAllMedia =
    "(function() {"
    "  var paused = 0;"
    "  var media = document.querySelectorAll('audio, video');"
    "  for (var i = 0; i < media.length; ++i) {"
    "    try { media[i].pause(); ++paused; } catch (e) {}"
    "  }"
    "  return paused;"
    "})()";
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

int QMultimediaHandler::stopMediaOnMainThread()
{
    const QString script = QString::fromLatin1(kPauseAllMedia);
    int paused = 0;
    for (QWebPage* page : LiveWebPages::all()) {
        for (QWebFrame* frame : LiveWebPages::framesOf(page->mainFrame()))
            paused += frame->evaluateJavaScript(script).toInt();
    }
    return paused;
}
