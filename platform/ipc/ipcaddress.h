// Where the stand-ins' sockets live: in the private runtime directory (devicepaths.h).
#ifndef YVK_IPCADDRESS_H
#define YVK_IPCADDRESS_H

#include <string>
#include <sys/un.h>

// "<runtime dir>/<fileName>"; empty when there is no private runtime directory.
std::string runtimeSocketPath(const char* fileName);

// false when path does not fit a Unix-domain socket address.
bool makeSocketAddress(const std::string& path, sockaddr_un* address);

#endif
