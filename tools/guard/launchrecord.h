// How a launcher process was started: its program, arguments, environment and working
// directory, read from /proc while it runs, so that the guard can start the same again.
#ifndef YVK_LAUNCHRECORD_H
#define YVK_LAUNCHRECORD_H

#include <string>
#include <sys/types.h>
#include <vector>

class LaunchRecord
{
public:
    // false, with a reason in *error, when the process is gone or not readable.
    static bool capture(pid_t pid, LaunchRecord* record, std::string* error);

    const std::string& program() const { return m_program; }
    const std::vector<std::string>& arguments() const { return m_arguments; }

    // Starts the program again in a session of its own, a child of this process, with standard
    // input from /dev/null and standard output and error on outputFd (inherited when -1).
    // Its process id, or -1 with a reason in *error when it could not be run.
    pid_t start(int outputFd, std::string* error) const;

private:
    std::string m_program;
    std::vector<std::string> m_arguments;
    std::vector<std::string> m_environment;
    std::string m_workingDirectory;
};

#endif
