/*
 * Builds the path of a socket in the runtime directory and turns a path into the address that
 * bind() and connect() take.
 */
#include "ipc/ipcaddress.h"

#include "devicepaths/devicepaths.h"

#include <cstring>
#include <sys/socket.h>

std::string runtimeSocketPath(const char* fileName)
{
    const std::string dir = yvk::runtimeDir();
    return dir.empty() ? std::string() : dir + '/' + fileName;
}

bool makeSocketAddress(const std::string& path, sockaddr_un* address)
{
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    // Equal length is refused too, as the terminating NUL copied below needs a byte of its own.
    if (path.empty() || path.size() >= sizeof address->sun_path)
        return false;
    std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
    return true;
}
