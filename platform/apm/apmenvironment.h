// The environment text of the set that APM_RequestToReadEnv hands out. It lives in
// "<runtime dir>/apm/env", so the last writer wins, whether that is the process itself
// (APMStub_SetEnvironment) or a tool; in memory only while there is no runtime directory.
#ifndef YVK_APMENVIRONMENT_H
#define YVK_APMENVIRONMENT_H

#include <mutex>
#include <string>

class ApmEnvironment
{
public:
    static ApmEnvironment& instance();

    // Null forgets the text.
    void set(const char* text);
    // false when there is no text.
    bool read(std::string* text) const;

private:
    ApmEnvironment() = default;
    static std::string filePath();
    static bool readFile(const std::string& path, std::string* text);
    static bool replaceFile(const std::string& path, const std::string& text);

    mutable std::mutex m_mutex;
    bool m_hasText = false;
    std::string m_text;
};

#endif
