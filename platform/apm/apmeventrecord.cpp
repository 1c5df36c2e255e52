/*
 * Converts between an event name and its fixed-size record.
 */
#include "apm/apmeventrecord.h"

#include <cstring>

namespace {
constexpr size_t kNameCapacity = APM_EVENT_SIZE - APM_EVENT_NAME_OFFSET;
}

ApmEventRecord::Bytes ApmEventRecord::make(const char* name)
{
    Bytes record{};
    // At most 251 of the 252 name bytes are copied, so the last stays zero as terminator.
    if (name)
        std::memcpy(record.data() + APM_EVENT_NAME_OFFSET, name, strnlen(name, kNameCapacity - 1));
    return record;
}

std::string ApmEventRecord::nameOf(const void* record)
{
    const char* name = static_cast<const char*>(record) + APM_EVENT_NAME_OFFSET;
    return std::string(name, strnlen(name, kNameCapacity));
}
