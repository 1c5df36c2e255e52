// Big-endian 32-bit numbers in byte strings, as the stand-ins' sockets carry them.
#ifndef YVK_IPCBYTES_H
#define YVK_IPCBYTES_H

#include <cstdint>
#include <string>

void appendUint32(std::string* bytes, uint32_t value);
// The four bytes at data, which the caller has checked are there.
uint32_t readUint32(const char* data);

#endif
