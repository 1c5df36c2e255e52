// The built yvkctl, run as a shell would run it: its own environment (this process's, with
// overrides), its output captured, its end awaited with a generous bound.
#ifndef YVK_TESTS_YVKCTLPROCESS_H
#define YVK_TESTS_YVKCTLPROCESS_H

#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

class YvkctlProcess
{
public:
    struct Result
    {
        int exitCode = -1; // -1 when it did not end by itself
        std::string out;
        std::string err;
    };

    explicit YvkctlProcess(const std::vector<std::string>& args,
                           const std::map<std::string, std::string>& environment = {});
    ~YvkctlProcess();
    YvkctlProcess(const YvkctlProcess&) = delete;
    YvkctlProcess& operator=(const YvkctlProcess&) = delete;

    pid_t pid() const { return m_pid; }
    // Waits for the end; kills it after timeoutSeconds.
    Result finish(int timeoutSeconds = 60);

    static Result run(const std::vector<std::string>& args,
                      const std::map<std::string, std::string>& environment = {});

private:
    pid_t m_pid = -1;
    std::string m_outPath;
    std::string m_errPath;
};

// True once process pid holds a connected Unix-domain socket (/proc/<pid>/fd, /proc/net/unix).
bool holdsConnectedUnixSocket(pid_t pid);

#endif
