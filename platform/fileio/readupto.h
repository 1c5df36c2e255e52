// Reading a small file whole into a caller's buffer, without allocating.
#ifndef YVK_FILEIO_READUPTO_H
#define YVK_FILEIO_READUPTO_H

#include <cstddef>

namespace yvk {

// Opens path and reads until the buffer is full, the file ends or a read fails (interrupted
// calls go on); *length is what was read. False when the file cannot be opened.
bool readFileUpTo(const char* path, char* buffer, size_t capacity, size_t* length);

} // namespace yvk

#endif
