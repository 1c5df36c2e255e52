/*
 * Writes and reads 32-bit numbers most significant byte first, so 258 travels as 00 00 01 02.
 */
#include "ipc/ipcbytes.h"

void appendUint32(std::string* bytes, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes->push_back(static_cast<char>((value >> shift) & 0xff));
}

uint32_t readUint32(const char* data)
{
    uint32_t value = 0;
    // Without the unsigned cast a byte such as 0xff could sign-extend and overwrite the bytes
    // already read.
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<unsigned char>(data[i]);
    return value;
}
