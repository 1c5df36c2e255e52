// Runs a command line with system() and waits for it. SIGCHLD gets its default handling first:
// the service that loads this library may ignore it, and then the shell could not be reaped.
#ifndef FOREGROUND_COMMAND_H
#define FOREGROUND_COMMAND_H

#include <string>

class ForegroundCommand
{
public:
    // True when the command exited with status 0.
    static bool run(const std::string& line);
};

#endif
