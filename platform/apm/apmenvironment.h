// The environment text of the set that APM_RequestToReadEnv hands out. It is set in-process
// (APMStub_SetEnvironment) or by a tool writing "<runtime dir>/apm/env"; the newer one counts.
#ifndef YVK_APMENVIRONMENT_H
#define YVK_APMENVIRONMENT_H

#include <ctime>
#include <mutex>
#include <string>

class ApmEnvironment
{
public:
    static ApmEnvironment& instance();

    void set(const char* text);
    // false when neither source holds a text.
    bool read(std::string* text) const;

private:
    ApmEnvironment() = default;
    static bool readFile(std::string* text, timespec* modified);

    mutable std::mutex m_mutex;
    bool m_hasText = false;
    std::string m_text;
    timespec m_setAt{};
};

#endif
