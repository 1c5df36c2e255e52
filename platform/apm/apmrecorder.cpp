/*
 * Builds one text line per call or event and appends it to a log. Both record functions end in
 * append(), which looks up the directory and opens the file anew for each line, and drops the line
 * silently if either fails.
 */
#include "apm/apmrecorder.h"

#include "apm/apmrecorddir.h"
#include "fileio/privatefile.h"
#include "fileio/recordline.h"
#include "fileio/writeall.h"

#include <fcntl.h>
#include <unistd.h>

ApmRecorder& ApmRecorder::instance()
{
    // Never destroyed: calls may still arrive from static destructors at process exit.
    static ApmRecorder* recorder = new ApmRecorder;
    return *recorder;
}

std::string ApmRecorder::field(const char* text)
{
    // Null is tested first because a std::string cannot be built from it; the explicit conversion
    // selects the other overload instead of calling this one again.
    return text ? field(std::string(text)) : std::string("(null)");
}

std::string ApmRecorder::field(const std::string& text)
{
    return yvk::recordField(text);
}

void ApmRecorder::recordCall(const char* name, std::initializer_list<std::string> arguments)
{
    std::string line = name;
    for (const std::string& argument : arguments)
        line += ' ' + field(argument);
    append("calls.log", line);
}

void ApmRecorder::recordEvent(const std::string& target, const std::string& eventName)
{
    append("events.log", field(target) + ' ' + field(eventName));
}

void ApmRecorder::append(const char* fileName, const std::string& line)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::string dir = apmRecordDir();
    if (dir.empty())
        return;
    const std::string path = dir + '/' + fileName;
    // O_APPEND puts each write at the file's current end, which the mutex cannot ensure between
    // processes.
    const int fd = yvk::openPrivateFile(path, O_WRONLY | O_CREAT | O_APPEND);
    if (fd < 0)
        return;
    yvk::writeAll(fd, line + '\n');
    close(fd);
}
