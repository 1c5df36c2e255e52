// Starts a program with fork and exec, without a shell, so no caller's text is ever parsed as a
// command line. The started program gets none of this process's descriptors beyond standard
// input, output and error, an empty signal mask and the default SIGPIPE, whatever the caller had.
#ifndef YVK_PROCESS_PROCESSSPAWNER_H
#define YVK_PROCESS_PROCESSSPAWNER_H

#include <string>
#include <sys/types.h>
#include <vector>

namespace yvk {

struct SpawnRequest
{
    std::string program;                // path handed to exec as it stands: no PATH lookup
    std::vector<std::string> arguments; // argv, argv[0] included
    // The program's environment; this process's own when not given.
    const std::vector<std::string>* environment = nullptr;
    std::string workingDirectory;       // unchanged when empty; a directory that is gone is no failure
    bool newSession = false;            // setsid: no signal of our terminal or process group reaches it
    // Started by a child that ends at once, so the program is re-parented and never lingers as our
    // zombie. Implies a session of its own.
    bool detached = false;
    bool stdinFromDevNull = true;       // otherwise standard input is inherited
    int outputFd = -1;                  // standard output and error go here; inherited when -1
};

class ProcessSpawner
{
public:
    // Process id of the started program, or -1 with the reason (an errno value, the exec's own when
    // the program could not be run) in *error when not null. A non-detached program is our child,
    // to be waited for by the caller; one whose exec failed has been waited for already.
    static pid_t spawn(const SpawnRequest& request, int* error = nullptr);
};

} // namespace yvk

#endif
