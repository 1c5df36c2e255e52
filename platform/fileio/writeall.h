// Writing a whole buffer to a descriptor.
#ifndef YVK_FILEIO_WRITEALL_H
#define YVK_FILEIO_WRITEALL_H

#include <cstddef>
#include <string>

namespace yvk {

// Writes all size bytes, going on after short writes and interrupted calls. False, with
// errno set, when the descriptor takes no more (a write fails or writes nothing).
bool writeAll(int fd, const void* data, size_t size);
bool writeAll(int fd, const std::string& text);

} // namespace yvk

#endif
