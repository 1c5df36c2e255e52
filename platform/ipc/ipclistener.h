// The listening socket of a stand-in: owner-only (mode 0600) inside the private runtime
// directory, non-blocking, removed again when it is closed.
#ifndef YVK_IPCLISTENER_H
#define YVK_IPCLISTENER_H

#include "ipc/ipcchannel.h"

#include <string>
#include <sys/types.h>

class IpcListener
{
public:
    IpcListener() = default;
    ~IpcListener();
    IpcListener(const IpcListener&) = delete;
    IpcListener& operator=(const IpcListener&) = delete;

    // A socket left behind by a process that is gone is replaced; one that still answers is
    // not (another process serves it). false with a one-line reason in *error.
    bool listen(const std::string& path, std::string* error);
    int fd() const { return m_fd; }

    // The next waiting connection as a non-blocking socket the caller owns; -1 with errno
    // when none waits (EAGAIN) or none can be taken (EMFILE: out of descriptors).
    int accept();

    // Stops listening. The socket file is removed only while it is still the one made here,
    // never a successor's.
    void close();

private:
    static bool clearStaleSocket(const std::string& path, std::string* error);
    bool bindAndListen(const std::string& path, std::string* error);

    int m_fd = -1;
    std::string m_path;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};

#endif
