// Appends the calls a process makes and the events it posts to "calls.log" and "events.log" in
// apmRecordDir(), one line each, so tests and tools can see what the process asked for.
#ifndef YVK_APMRECORDER_H
#define YVK_APMRECORDER_H

#include <initializer_list>
#include <mutex>
#include <string>

class ApmRecorder
{
public:
    static ApmRecorder& instance();

    // "NAME ARG1 ARG2 ..." into calls.log.
    void recordCall(const char* name, std::initializer_list<std::string> arguments = {});
    // "TARGET NAME" into events.log.
    void recordEvent(const std::string& target, const std::string& eventName);

    // A caller's text made fit for one line: control characters become '?', null is "(null)".
    static std::string field(const char* text);
    static std::string field(const std::string& text);

private:
    ApmRecorder() = default;
    void append(const char* fileName, const std::string& line);

    std::mutex m_mutex;
};

#endif
