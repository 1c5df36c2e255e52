// The switchable sink of the launcher's verbose trace lines.
#ifndef YVK_TRACESINK_H
#define YVK_TRACESINK_H

#include <cstdio>

typedef int (*FprintfFunction)(FILE*, const char*, ...);

// Every "### >Class::func[line]" style trace goes through this pointer; it writes nothing
// until loadPRINTFWrapper() finds ENABLE_DBG_OUT set to a non-zero integer.
extern FprintfFunction fprintf_ptr;

int dummyFprintf(FILE* stream, const char* format, ...);

// Selects the sink from ENABLE_DBG_OUT. Called first thing in main, before any other thread.
void loadPRINTFWrapper();

#endif
