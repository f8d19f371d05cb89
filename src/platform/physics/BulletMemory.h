#pragma once
#include <cstddef>

namespace platform {

// Bullet's heap. Blocks come from free lists by size class; small ones are carved from large chunks, and no pooled
// block ever goes back to malloc, so once the simulation has reached its largest working set, the tree nodes,
// proxies, pairs and arrays Bullet makes and drops every frame are served from the lists. Blocks are zero-filled
// like Bullet's own. Bullet runs on the main thread only, and the lists rely on that: they take no lock.
class BulletMemory {
public:
    // Routes every Bullet allocation here; safe to call again, and must run before the first Bullet object exists.
    static void Install();

    // Larger blocks, and blocks aligned beyond 16 bytes, go straight to malloc and back.
    static constexpr std::size_t kLargestPooled = std::size_t{8} << 20;

    // The hooks, 16-byte aligned at least; a free of null does nothing.
    static void* Allocate(std::size_t size, int alignment);
    static void Free(void* block);

    struct Stats {
        std::size_t systemAllocations = 0;  // chunks and blocks asked of malloc so far
        std::size_t liveBlocks = 0;         // handed out and not freed
    };
    static Stats stats();
};

}  // namespace platform
