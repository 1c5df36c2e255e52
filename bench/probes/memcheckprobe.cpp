// One memory check of the launcher's memory monitor, measured: heap allocations per check
// (every malloc of the process counted) and the median time of a check in microseconds.
//   yvkmemcheckprobe [CHECKS]
#include "memory/memorymanager.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* pointer, size_t size);

namespace {
std::atomic<long> g_allocations{0};
}

// The program's own allocator entries: counted, then handed to the C library's.
extern "C" void* malloc(size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

extern "C" void* calloc(size_t count, size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* pointer, size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(pointer, size);
}

int main(int argc, char** argv)
{
    const int checks = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
    MemoryManager::getUsableMemory(); // the first check may set up what later ones reuse
    std::vector<double> micros;
    micros.reserve(size_t(checks));
    const long before = g_allocations.load();
    for (int i = 0; i < checks; ++i) {
        const auto start = std::chrono::steady_clock::now();
        MemoryManager::getUsableMemory();
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    const long allocations = g_allocations.load() - before;
    std::sort(micros.begin(), micros.end());
    std::printf("allocations %.2f us %.1f\n", double(allocations) / checks, micros[micros.size() / 2]);
    return 0;
}
