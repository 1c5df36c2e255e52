// The set's HbbTV driver. On this machine it only records what the browser tells it, so tests
// can see that start-up initialised it and that every dispatched key reached it.
#ifndef YVK_HBBTVDRIVER_H
#define YVK_HBBTVDRIVER_H

#include <QStringList>

class QKeyEvent;
class QObject;

class HbbtvDriver
{
public:
    static void init(bool enable);
    // Called after the browser handled a key press or release.
    static void notifyYVKServiceKeyDispatched(QKeyEvent* event, QObject* receiver, bool handled);

    // The calls so far, one line each, oldest first:
    //   "init true"
    //   "notifyYVKServiceKeyDispatched KeyPress key=0x1000012 receiver=QWebView handled=true"
    static QStringList recordedCalls();
    static void clearRecordedCalls();

private:
    static void record(const QString& call);
};

#endif
