#include "platform/physics/BulletMemory.h"

#include <array>
#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>

#include <LinearMath/btAlignedAllocator.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace platform {
namespace {

// Sits right before every block Bullet gets.
struct alignas(16) Header {
    union {
        Header* next;  // the next free block of the class, while this one is free
        void* raw;     // what malloc returned, for a direct block
    };
    std::uint32_t sizeClass;
    std::uint32_t magic;
};
static_assert(sizeof(Header) == 16);

constexpr std::uint32_t kMagic = 0x42554c4cu;
constexpr std::uint32_t kDirect = 0xffffffffu;  // a block malloc'd for itself and freed to malloc
constexpr std::size_t kAlignment = alignof(Header);
// Classes: 16..256 bytes in steps of 16, then four steps per doubling up to kLargestPooled.
constexpr int kLargestPower = 23;
constexpr std::size_t kLargestPooled = std::size_t{1} << kLargestPower;
static_assert(kLargestPooled == BulletMemory::kLargestPooled);
constexpr std::size_t kClasses = 16 + 4 * (kLargestPower - 8);
// Classes up to this size are carved from shared chunks; larger pooled blocks get a malloc of their own.
constexpr std::size_t kLargestCarved = 4096;
constexpr std::size_t kChunkBytes = std::size_t{256} << 10;

constexpr std::size_t ClassSize(std::size_t c) {
    if (c < 16) return (c + 1) * 16;
    const std::size_t k = c - 16, power = 8 + k / 4;
    return (std::size_t{1} << power) + (k % 4 + 1) * (std::size_t{1} << (power - 2));
}

std::size_t ClassOf(std::size_t size) {
    if (size <= 256) return size == 0 ? 0 : (size + 15) / 16 - 1;
    const auto power = static_cast<std::size_t>(63 - __builtin_clzll(static_cast<unsigned long long>(size - 1)));
    const std::size_t step = std::size_t{1} << (power - 2);
    return 16 + (power - 8) * 4 + (size - (std::size_t{1} << power) + step - 1) / step - 1;
}

static_assert(ClassSize(15) == 256 && ClassSize(16) == 320 && ClassSize(19) == 512 && ClassSize(20) == 640);
static_assert(ClassSize(kClasses - 1) == kLargestPooled);

void Poison([[maybe_unused]] const void* p, [[maybe_unused]] std::size_t n) {
#if defined(__SANITIZE_ADDRESS__)
    ASAN_POISON_MEMORY_REGION(p, n);
#endif
}

void Unpoison([[maybe_unused]] const void* p, [[maybe_unused]] std::size_t n) {
#if defined(__SANITIZE_ADDRESS__)
    ASAN_UNPOISON_MEMORY_REGION(p, n);
#endif
}

struct Pools {
    std::array<Header*, kClasses> free{};
    std::byte* cursor = nullptr;  // the unused rest of the newest chunk
    std::byte* end = nullptr;
    void* chunks = nullptr;  // every chunk, linked through its first word, so all stay reachable
    std::size_t systemAllocations = 0;
    std::size_t liveBlocks = 0;
    std::thread::id owner;
};

// Never destroyed: Bullet objects may still be freed while the program exits.
Pools& State() {
    static Pools* pools = new Pools;
    return *pools;
}

void* System(std::size_t bytes) {
    void* p = std::malloc(bytes);
    if (!p) throw std::bad_alloc();
    ++State().systemAllocations;
    return p;
}

Header* Carve(std::size_t c) {
    Pools& s = State();
    const std::size_t bytes = sizeof(Header) + ClassSize(c);
    if (ClassSize(c) > kLargestCarved) return static_cast<Header*>(System(bytes));
    if (static_cast<std::size_t>(s.end - s.cursor) < bytes) {
        auto* chunk = static_cast<std::byte*>(System(kChunkBytes));
        *reinterpret_cast<void**>(chunk) = s.chunks;
        s.chunks = chunk;
        s.cursor = chunk + kAlignment;
        s.end = chunk + kChunkBytes;
        Poison(s.cursor, static_cast<std::size_t>(s.end - s.cursor));
    }
    auto* h = reinterpret_cast<Header*>(s.cursor);
    s.cursor += bytes;
    Unpoison(h, sizeof(Header));
    return h;
}

void* AllocateHook(std::size_t size, int alignment) { return BulletMemory::Allocate(size, alignment); }
void FreeHook(void* block) { BulletMemory::Free(block); }

}  // namespace

void BulletMemory::Install() {
    static const bool installed = [] {
        State().owner = std::this_thread::get_id();
        btAlignedAllocSetCustomAligned(AllocateHook, FreeHook);
        return true;
    }();
    (void)installed;
}

void* BulletMemory::Allocate(std::size_t size, int alignment) {
    Pools& s = State();
    assert(std::this_thread::get_id() == s.owner && "Bullet is used from one thread only");
    const std::size_t align = alignment > 0 ? static_cast<std::size_t>(alignment) : kAlignment;
    void* block;
    if (size > kLargestPooled || align > kAlignment) {
        // Room for the header in front and for moving the block up to its alignment.
        std::byte* raw = static_cast<std::byte*>(System(size + sizeof(Header) + align));
        const auto address = reinterpret_cast<std::uintptr_t>(raw + sizeof(Header));
        block = raw + sizeof(Header) + ((align - address % align) % align);
        Header* h = static_cast<Header*>(block) - 1;
        h->raw = raw;
        h->sizeClass = kDirect;
        h->magic = kMagic;
    } else {
        const std::size_t c = ClassOf(size);
        Header* h = s.free[c];
        if (h)
            s.free[c] = h->next;
        else
            h = Carve(c);
        h->sizeClass = static_cast<std::uint32_t>(c);
        h->magic = kMagic;
        block = h + 1;
        Unpoison(block, size);
    }
    ++s.liveBlocks;
    std::memset(block, 0, size);
    return block;
}

void BulletMemory::Free(void* block) {
    if (!block) return;
    Pools& s = State();
    assert(std::this_thread::get_id() == s.owner && "Bullet is used from one thread only");
    Header* h = static_cast<Header*>(block) - 1;
    assert(h->magic == kMagic && "a block Bullet did not get from BulletMemory");
    --s.liveBlocks;
    if (h->sizeClass == kDirect) {
        h->magic = 0;
        std::free(h->raw);
        return;
    }
    const std::size_t c = h->sizeClass;
    Poison(block, ClassSize(c));
    h->next = s.free[c];
    s.free[c] = h;
}

BulletMemory::Stats BulletMemory::stats() {
    const Pools& s = State();
    return Stats{s.systemAllocations, s.liveBlocks};
}

}  // namespace platform
