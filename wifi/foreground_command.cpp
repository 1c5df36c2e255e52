/*
 * Runs a shell command to its end; the SIGCHLD reset outlasts it, process-wide.
 */
#include "foreground_command.h"

#include <csignal>
#include <cstdlib>

bool ForegroundCommand::run(const std::string& line)
{
    std::signal(SIGCHLD, SIG_DFL);
    return std::system(line.c_str()) == 0;
}
