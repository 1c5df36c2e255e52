// What a crashed server leaves behind: a socket file that nobody listens on.
#ifndef YVK_TESTS_STALESOCKET_H
#define YVK_TESTS_STALESOCKET_H

#include <string>

bool leaveStaleSocket(const std::string& path);

#endif
