// Starts a program of the set by name, the way the application manager does: looked up on
// PATH, run detached in a session of its own, without a shell, so its name is never parsed.
#ifndef YVK_DETACHEDPROCESS_H
#define YVK_DETACHEDPROCESS_H

#include <string>
#include <sys/types.h>

class DetachedProcess
{
public:
    // Process id of the started program; -1 when the name is not a plain program name, is not
    // found on PATH or cannot be run.
    static pid_t start(const std::string& name);

    // Full path of an executable file called name in a directory of PATH; empty when none.
    static std::string findOnPath(const std::string& name);
};

#endif
