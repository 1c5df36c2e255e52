/*
 * Both checks measure the text with terminatedLength first, which turns null, empty and
 * unterminated input alike into 0, and then reject it at the first character outside their
 * permitted set.
 */
#include "wifi_input_check.h"

#include <cstring>

namespace {

bool isAsciiAlnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Length of a zero-terminated text inside size bytes, or 0 when it is empty or unterminated.
size_t terminatedLength(const char* text, size_t size)
{
    if (!text)
        return 0;
    const size_t length = strnlen(text, size);
    // strnlen returns size when it finds no zero byte, so 16 characters filling a 16-byte field
    // count as unterminated and give 0.
    return length < size ? length : 0;
}

} // namespace

bool WifiInputCheck::isPlainInterfaceName(const char* name, size_t size)
{
    const size_t length = terminatedLength(name, size);
    // The first character has the narrower set, so "wlan0.1" passes but "-i" does not.
    if (length == 0 || !isAsciiAlnum(name[0]))
        return false;
    for (size_t i = 1; i < length; ++i) {
        const char c = name[i];
        if (!isAsciiAlnum(c) && c != '_' && c != '-' && c != '.')
            return false;
    }
    return true;
}

bool WifiInputCheck::isDigitPin(const char* pin, size_t size)
{
    const size_t length = terminatedLength(pin, size);
    if (length == 0)
        return false;
    for (size_t i = 0; i < length; ++i) {
        if (pin[i] < '0' || pin[i] > '9')
            return false;
    }
    return true;
}
