// Every verbose trace line and debug message, kept in order while a recorder is alive, so a
// test can see what the launcher wrote (and what it never wrote).
#ifndef YVK_TRACERECORDER_H
#define YVK_TRACERECORDER_H

#include "tracesink.h"

#include <QStringList>
#include <QtGlobal>

class TraceRecorder {
public:
    TraceRecorder();
    ~TraceRecorder(); // gives back the previous trace sink and message handler

    static const QStringList& lines();
    static bool contains(const QString& text);
    static void clear();

private:
    FprintfFunction m_previousSink;
    QtMessageHandler m_previousHandler;
};

#endif
