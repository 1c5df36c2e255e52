// The platform engine's multimedia handler, reached through multimediaHandler().
#ifndef YVK_QMULTIMEDIAHANDLER_H
#define YVK_QMULTIMEDIAHANDLER_H

class QMultimediaHandler
{
public:
    // Pauses every audio and video element in every frame of every live page. From another
    // thread the work is queued to the main thread. Returns the number of elements paused here
    // (0 when queued).
    int forceStopAllMediaPlayers();

    // The stock engine creates its players on demand: nothing to prepare.
    void preloadMultimediaPlayers();

private:
    friend QMultimediaHandler* multimediaHandler();
    QMultimediaHandler() = default;
    static int stopMediaOnMainThread();
};

// The one handler of the process.
QMultimediaHandler* multimediaHandler();

#endif
