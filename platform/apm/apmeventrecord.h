// The 256-byte event record that processes of the set exchange.
#ifndef YVK_APMEVENTRECORD_H
#define YVK_APMEVENTRECORD_H

#include "apm/apm.h"

#include <array>
#include <string>

class ApmEventRecord
{
public:
    using Bytes = std::array<unsigned char, APM_EVENT_SIZE>;

    // Zero-filled record with name written from byte 4, cut so that a terminator always fits.
    static Bytes make(const char* name);
    // The name from byte 4, read no further than the record's end.
    static std::string nameOf(const void* record);
};

#endif
