// What /proc tells about another process: the program it runs.
#ifndef YVK_PROCESSENTRY_H
#define YVK_PROCESSENTRY_H

#include <string>
#include <sys/types.h>

// "/proc/<pid>/<name>".
std::string processEntry(pid_t pid, const char* name);

// The target of a /proc link such as "exe" or "cwd"; a program replaced on disk while it ran
// (a new build, an update) is named by its path, without the kernel's " (deleted)".
bool readProcessLink(const std::string& path, std::string* target);

// The program process pid runs; false when it is gone or not ours to read.
bool programOf(pid_t pid, std::string* program);

#endif
