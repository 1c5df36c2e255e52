// Caller data that ends up on a shell command line is accepted only in its plain form.
#ifndef WIFI_INPUT_CHECK_H
#define WIFI_INPUT_CHECK_H

#include <cstddef>

class WifiInputCheck
{
public:
    // 1 to size-1 characters of letters, digits, '_', '-' and '.', starting with a letter or
    // digit, zero-terminated within size bytes.
    static bool isPlainInterfaceName(const char* name, size_t size);

    // 1 to size-1 decimal digits, zero-terminated within size bytes.
    static bool isDigitPin(const char* pin, size_t size);
};

#endif
