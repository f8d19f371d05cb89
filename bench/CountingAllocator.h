#pragma once
// Replaces the global operator new of a benchmark program to count heap allocations. Include it in exactly one
// source file of each benchmark program.
#include <atomic>
#include <cstdlib>
#include <new>

inline std::atomic<std::size_t> gAllocations{0};

// Out of line so the compiler cannot pair an inlined allocation with a library free and warn.
[[gnu::noinline]] void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
