/*
 * Switches verbose traces by swapping one function pointer, so call sites need no test of their
 * own; their arguments are evaluated even when the output is discarded.
 */
#include "tracesink.h"

#include "fileio/environmentinteger.h"

FprintfFunction fprintf_ptr = dummyFprintf;

int dummyFprintf(FILE*, const char*, ...)
{
    return 0;
}

void loadPRINTFWrapper()
{
    if (yvk::environmentInteger("ENABLE_DBG_OUT") != 0) {
        fprintf_ptr = std::fprintf;
        std::fprintf(stderr, "ENABLE_DBG_OUT is set, verbose debug info will be turned on\n");
    } else {
        fprintf_ptr = dummyFprintf;
    }
}
