/*
 * Parses with strtoll and accepts the result only when nothing but white space follows the digits;
 * environmentInteger() turns each refusal into 0, so its callers cannot tell "0" from bad text.
 */
#include "fileio/environmentinteger.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>

namespace yvk {

namespace {
bool onlySpaceFrom(const char* text)
{
    // isspace() is undefined for negative values other than EOF, which a signed char gives for
    // bytes from 0x80 up.
    while (std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    return *text == '\0';
}
} // namespace

bool parseInteger(const char* text, int* value, NumberBase base)
{
    if (!text)
        return false;
    char* end = nullptr;
    // strtoll stops at the long long limits, so a longer number still keeps its sign for the clamp
    // below: "3000000000" ends as 2147483647.
    const long long parsed = std::strtoll(text, &end, base == NumberBase::Decimal ? 10 : 0);
    // strtoll reads no digits from "", "  " or "-": end stays at the start.
    if (end == text || !onlySpaceFrom(end))
        return false;
    *value = static_cast<int>(std::clamp<long long>(parsed, INT_MIN, INT_MAX));
    return true;
}

int environmentInteger(const char* name, NumberBase base)
{
    int value = 0;
    return parseInteger(std::getenv(name), &value, base) ? value : 0;
}

} // namespace yvk
