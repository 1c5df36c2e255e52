// Where the fixed device paths of the set live on this machine.
//
// Every fixed path the system uses ("/dev/shm/...", "/config/...", "/applications/...",
// "/OAD/...", "/Customer/...") goes through devicePath(), which puts $YVK_DEVICE_ROOT in front,
// so tests and the desktop demo never touch the device's own files. The kernel's tables under
// "/proc" stay real; procPath() gives tests a seam to hand in fixture files instead.
#ifndef YVK_DEVICEPATHS_H
#define YVK_DEVICEPATHS_H

#include <string>

namespace yvk {

// "$YVK_DEVICE_ROOT" + fixedPath; fixedPath unchanged when the variable is unset or empty.
std::string devicePath(const std::string& fixedPath);

// A kernel table such as "/proc/meminfo": the real one unless a test set a fixture root.
std::string procPath(const std::string& kernelPath);
void setProcRootForTests(const std::string& root);
// Changes whenever a test sets the fixture root: who keeps a procPath() may check it without
// building the path again.
unsigned procRootGeneration();

// Directory of the stand-ins' sockets and records: $YVK_RUNTIME_DIR, or a per-user directory
// "/tmp/yvk-runtime-<uid>". Created with mode 0700 when missing; empty when it cannot be made
// or is not a private directory of this user.
std::string runtimeDir();

} // namespace yvk

#endif
