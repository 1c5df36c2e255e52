#include "tracesink.h"

#include <cstdlib>

FprintfFunction fprintf_ptr = dummyFprintf;

int dummyFprintf(FILE*, const char*, ...)
{
    return 0;
}

void loadPRINTFWrapper()
{
    const char* value = std::getenv("ENABLE_DBG_OUT");
    const long enabled = value ? std::strtol(value, nullptr, 10) : 0;
    if (enabled != 0) {
        fprintf_ptr = std::fprintf;
        std::fprintf(stderr, "ENABLE_DBG_OUT is set, verbose debug info will be turned on\n");
    } else {
        fprintf_ptr = dummyFprintf;
    }
}
