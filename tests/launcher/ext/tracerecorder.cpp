/*
 * Diverts the trace function pointer and Qt's message handler into one list while a recorder
 * lives. The list belongs to the file and not to the recorder, so its lines remain after the
 * recorder is gone, until clear() is called.
 */
#include "tracerecorder.h"

#include <cstdarg>

namespace {

QStringList g_lines;

int recordTrace(FILE*, const char* format, ...)
{
    char line[1024];
    va_list args;
    va_start(args, format);
    // Text past 1023 bytes is cut, but the full length is returned, as fprintf would.
    const int length = vsnprintf(line, sizeof line, format, args);
    va_end(args);
    g_lines << QString::fromLocal8Bit(line);
    return length;
}

void recordMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_lines << message;
}

} // namespace

TraceRecorder::TraceRecorder()
    : m_previousSink(fprintf_ptr)
    , m_previousHandler(qInstallMessageHandler(recordMessage))
{
    fprintf_ptr = recordTrace;
}

TraceRecorder::~TraceRecorder()
{
    qInstallMessageHandler(m_previousHandler);
    fprintf_ptr = m_previousSink;
}

const QStringList& TraceRecorder::lines()
{
    return g_lines;
}

bool TraceRecorder::contains(const QString& text)
{
    return !g_lines.filter(text).isEmpty();
}

void TraceRecorder::clear()
{
    g_lines.clear();
}
