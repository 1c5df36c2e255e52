// Small helpers the fuzz targets share: a private scratch directory and writing an input there.
#ifndef YVK_FUZZINPUT_H
#define YVK_FUZZINPUT_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzinput {

// A fresh owner-only directory for this process, made once (in memory where the system allows)
// and removed with its contents when the process exits.
const std::string& scratchDirectory();

// Replaces the file at path with the bytes, owner-only; false when it cannot be written.
bool writeFile(const std::string& path, const uint8_t* data, size_t size);

// The input up to its first occurrence of separator, and the rest after it.
void splitAt(const std::string& input, char separator, std::string* head, std::string* tail);

} // namespace fuzzinput

#endif
