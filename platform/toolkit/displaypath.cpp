/*
 * Keeps the path in an atomic, so threads can set and read it without a lock.
 */
#include "toolkit/displaypath.h"

#include <atomic>

namespace {
std::atomic<int> g_displayPath{DisplayPathNormal};
}

void setDisplayPath(int path)
{
    if (path == DisplayPathNormal || path == DisplayPathAvSv)
        g_displayPath = path;
}

int displayPath()
{
    return g_displayPath;
}
