// Hands the DIAL client's Exit signal from signal context to the main thread.
#ifndef YVK_DIALEXITREQUEST_H
#define YVK_DIALEXITREQUEST_H

#include <QObject>

class QSocketNotifier;

// A self-pipe: the handler only writes one byte; the event loop reads it and closes YouTube.
class DialExitRequest : public QObject {
    Q_OBJECT

public:
    static DialExitRequest* instance();
    static void raiseFromSignalHandler();

private slots:
    void onRequest();

private:
    DialExitRequest();
    static int s_pipe[2];
    QSocketNotifier* m_notifier;
};

#endif
