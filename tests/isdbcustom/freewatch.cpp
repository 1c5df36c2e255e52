/*
 * Allocates with malloc and sends both delete forms through one function, which counts releases of
 * the watched address before freeing.
 */
#include "freewatch.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<const void*> g_watched{nullptr};
std::atomic<int> g_frees{0};

void release(void* address) noexcept
{
    // Without the null test, deleting null while nothing is watched would count.
    if (address && address == g_watched.load())
        ++g_frees;
    std::free(address);
}
} // namespace

void watchFreesOf(const void* address)
{
    g_frees = 0;
    g_watched = address;
}

int freesOfWatched()
{
    return g_frees;
}

void* operator new(std::size_t size)
{
    // malloc(0) may return null, which would wrongly look like exhausted memory.
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* address) noexcept
{
    release(address);
}

void operator delete(void* address, std::size_t) noexcept
{
    release(address);
}
