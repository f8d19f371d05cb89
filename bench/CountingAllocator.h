#pragma once
// Counts every heap allocation of a benchmark program at the level of malloc, so allocations made inside
// libraries (Bullet, the C++ runtime, drivers) count as well as operator new. The program's own malloc family
// forwards to glibc's; the dynamic linker binds every library's calls to it. Include it in exactly one source file
// of each benchmark program.
//
// Setting gTraceAllocations records the call stack of each allocation (on any thread) until it is cleared;
// PrintAllocationSites() then lists the distinct stacks, most frequent first, symbolised by addr2line.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

inline std::atomic<std::size_t> gAllocations{0};
inline std::atomic<bool> gTraceAllocations{false};

#if defined(__SANITIZE_ADDRESS__)

// The sanitizer owns malloc; only operator new can be counted.
[[gnu::noinline]] void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
inline void PrintAllocationSites(std::FILE*, std::size_t = 0) {}
inline constexpr bool kCountsMalloc = false;

#else

#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>
#include <string>
#include <utility>

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void* __libc_valloc(std::size_t);
void* __libc_pvalloc(std::size_t);
void __libc_free(void*);
}

inline constexpr bool kCountsMalloc = true;

namespace allocation_sites {

constexpr int kDepth = 24;
constexpr std::size_t kSlots = 1024;  // distinct stacks kept; more are counted as `overflow`

struct Site {
    std::atomic<std::uint64_t> hash{0};  // 0: free slot
    std::atomic<std::size_t> count{0};
    std::size_t bytes = 0;
    int depth = 0;
    void* frames[kDepth] = {};
};

inline Site gSites[kSlots];
inline std::atomic<std::size_t> gOverflow{0};
inline thread_local bool tRecording = false;  // backtrace() may allocate itself

inline void Record(std::size_t bytes) {
    if (tRecording) return;
    tRecording = true;
    void* frames[kDepth];
    const int depth = backtrace(frames, kDepth);
    std::uint64_t h = 1469598103934665603ull;
    for (int i = 0; i < depth; ++i) h = (h ^ reinterpret_cast<std::uintptr_t>(frames[i])) * 1099511628211ull;
    if (h == 0) h = 1;
    for (std::size_t probe = 0; probe < kSlots; ++probe) {
        Site& s = gSites[(h + probe) % kSlots];
        std::uint64_t seen = s.hash.load(std::memory_order_acquire);
        if (seen == 0 && s.hash.compare_exchange_strong(seen, h, std::memory_order_acq_rel)) {
            std::memcpy(s.frames, frames, sizeof(void*) * static_cast<std::size_t>(depth));
            s.depth = depth;
            s.bytes = bytes;
            seen = h;
        }
        if (seen == h) {
            s.count.fetch_add(1, std::memory_order_relaxed);
            tRecording = false;
            return;
        }
    }
    gOverflow.fetch_add(1, std::memory_order_relaxed);
    tRecording = false;
}

inline void Count(std::size_t bytes) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (gTraceAllocations.load(std::memory_order_relaxed)) Record(bytes);
}

// One line per frame: "function at file:line", through addr2line on the frame's own file.
inline std::string Symbolise(void* address) {
    Dl_info info{};
    if (!dladdr(address, &info)) return "?";
    const char* file = info.dli_fname && *info.dli_fname ? info.dli_fname : "/proc/self/exe";
    // A return address points after the call; one byte back lands inside it.
    const auto offset = reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(info.dli_fbase) - 1;
    char command[1024];
    std::snprintf(command, sizeof command, "addr2line -C -f -i -p -e '%s' 0x%zx 2>/dev/null", file,
                  static_cast<std::size_t>(offset));
    std::string out;
    if (std::FILE* p = popen(command, "r")) {
        char line[1024];
        while (std::fgets(line, sizeof line, p)) out += line;
        pclose(p);
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    if (out.empty() || out.rfind("??", 0) == 0) out = std::string(info.dli_sname ? info.dli_sname : "?") + " in " + file;
    return out;
}

}  // namespace allocation_sites

// Lists the recorded stacks with their counts, most frequent first; `skip` leading frames (the counter's own)
// are left out.
inline void PrintAllocationSites(std::FILE* out, std::size_t skip = 3) {
    using namespace allocation_sites;
    const bool was = gTraceAllocations.exchange(false);
    Site* order[kSlots];
    std::size_t n = 0;
    for (Site& s : gSites)
        if (s.hash.load() != 0 && s.count.load() > 0) order[n++] = &s;
    for (std::size_t i = 1; i < n; ++i)
        for (std::size_t j = i; j > 0 && order[j]->count.load() > order[j - 1]->count.load(); --j)
            std::swap(order[j], order[j - 1]);
    std::fprintf(out, "%zu distinct allocation stacks (%zu beyond the table)\n", n, gOverflow.load());
    for (std::size_t i = 0; i < n; ++i) {
        const Site& s = *order[i];
        std::fprintf(out, "--- %zu allocations, first of %zu bytes\n", s.count.load(), s.bytes);
        for (int f = static_cast<int>(skip); f < s.depth; ++f)
            std::fprintf(out, "    %s\n", Symbolise(s.frames[f]).c_str());
    }
    std::fflush(out);
    gTraceAllocations = was;
}

// The program's malloc family: count, then let glibc do the work.
extern "C" {
void* malloc(std::size_t size) noexcept {
    allocation_sites::Count(size);
    return __libc_malloc(size);
}
void* calloc(std::size_t n, std::size_t size) noexcept {
    allocation_sites::Count(n * size);
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t size) noexcept {
    if (size != 0 || !p) allocation_sites::Count(size);
    return __libc_realloc(p, size);
}
void* reallocarray(void* p, std::size_t n, std::size_t size) noexcept {
    std::size_t total = 0;
    if (__builtin_mul_overflow(n, size, &total)) {
        errno = ENOMEM;
        return nullptr;
    }
    return realloc(p, total);
}
void free(void* p) noexcept { __libc_free(p); }
void* memalign(std::size_t alignment, std::size_t size) noexcept {
    allocation_sites::Count(size);
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    allocation_sites::Count(size);
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    allocation_sites::Count(size);
    void* p = __libc_memalign(alignment, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
void* valloc(std::size_t size) noexcept {
    allocation_sites::Count(size);
    return __libc_valloc(size);
}
void* pvalloc(std::size_t size) noexcept {
    allocation_sites::Count(size);
    return __libc_pvalloc(size);
}
}

#endif
