/*
 * Checks the pooled allocator behind Bullet first on single blocks, then through whole
 * simulations. The block test takes, dirties, frees and retakes one block per size and alignment
 * while watching the allocator's counters. The simulation test builds a busy World twice and
 * requires the second, longer run to need no further system allocation. The counters are read
 * through static calls and outlive any one World, so the tests compare them with values taken
 * earlier rather than with fixed numbers.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "platform/physics/BulletMemory.h"
#include "platform/physics/PhysicsTestScene.h"

using namespace physics_test;

namespace {

// Returns true for n = 0 without reading p, so the zero-size case only asks for a non-null,
// aligned pointer.
bool AllZero(const void* p, std::size_t n) {
    const auto* bytes = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i)
        if (bytes[i] != 0) return false;
    return true;
}

TEST(BulletMemory, BlocksAreAlignedZeroedAndReusedBySize) {
    struct Case {
        std::size_t size;
        int alignment;
    };
    constexpr std::size_t kLargestPooled = BulletMemory::kLargestPooled;
    // The pooling limit is tried on both sides, at kLargestPooled and one byte more. The 100-byte
    // row is small enough for a pool but wants alignment 64, so size alone does not decide.
    const Case cases[] = {{0, 16},    {1, 16},    {16, 16},          {17, 16},           {256, 16},  {257, 16},
                          {4096, 16}, {5000, 16}, {kLargestPooled, 16}, {kLargestPooled + 1, 16}, {100, 64}, {3 << 20, 128}};
    BulletMemory::Install();
    for (const Case& c : cases) {
        SCOPED_TRACE("size " + std::to_string(c.size) + " aligned to " + std::to_string(c.alignment));
        const std::size_t live = BulletMemory::stats().liveBlocks;
        void* a = BulletMemory::Allocate(c.size, c.alignment);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % static_cast<std::uintptr_t>(c.alignment), 0u);
        EXPECT_TRUE(AllZero(a, c.size));
        // Dirtying the block is what gives the second zero check its meaning: a reused block that
        // was not cleared again would show 0xab.
        std::memset(a, 0xab, c.size);
        EXPECT_EQ(BulletMemory::stats().liveBlocks, live + 1);
        BulletMemory::Free(a);
        EXPECT_EQ(BulletMemory::stats().liveBlocks, live);
        // The same size again: a pooled block comes back from its list, zeroed as new.
        const std::size_t system = BulletMemory::stats().systemAllocations;
        void* b = BulletMemory::Allocate(c.size, c.alignment);
        EXPECT_TRUE(AllZero(b, c.size));
        // Mirrors the allocator's pooling condition: both size and alignment must fit. For other
        // blocks neither the address nor the system count is checked after reuse, only the
        // zeroing.
        const bool pooled = c.size <= kLargestPooled && c.alignment <= 16;
        if (pooled) {
            // Holds only because nothing else allocates between the Free and this Allocate; the
            // block freed last must be the first handed out.
            EXPECT_EQ(b, a);
            EXPECT_EQ(BulletMemory::stats().systemAllocations, system);
        }
        BulletMemory::Free(b);
    }
    BulletMemory::Free(nullptr);
}

// Movers, a trigger they cross, a crate and a falling box, and a group switched off and on every few frames.
void Play(int frames) {
    // The World is local, so its destruction on return is what gives its blocks back before the
    // caller reads the counters.
    World w;
    GameObject& group = w.CreateGameObject("group");
    for (int i = 0; i < 8; ++i) Spawn(w, "wall" + std::to_string(i), {static_cast<float>(i) - 4, 0, 6}, &group.transform());
    Spawn<SphereCollider>(w, "zone", {0, 0, 3}).isTrigger = true;
    auto& crate = Spawn(w, "crate", {0, 0, 1}, &group.transform());
    AddBody(crate, true);
    AddBody(Spawn(w, "box", {2, 3, 0}), false);
    auto& floor = Spawn(w, "floor", {0, -1, 0});
    floor.size = {20, 1, 20};
    BoxCollider* movers[3];
    for (int i = 0; i < 3; ++i) {
        movers[i] = &Spawn(w, "mover" + std::to_string(i), {static_cast<float>(i) * 2 - 2, 0, 0});
        movers[i]->isTrigger = true;
        AddBody(*movers[i], true);
    }
    for (int f = 0; f < frames; ++f) {
        // The z position sweeps from 0 to 119 * 0.08 = 9.52 and then jumps back to 0. The middle
        // mover, at x = 0, passes through the crate, the zone and the walls on each sweep, so
        // overlaps keep starting and ending.
        for (int i = 0; i < 3; ++i)
            movers[i]->transform().setPosition({static_cast<float>(i) * 2 - 2, 0, static_cast<float>(f % 120) * 0.08f});
        // Toggles at frames 10, 30, 50 and so on. 240 frames give 12 toggles and 600 give 30, both
        // even, so the group ends active in either run.
        if (f % 20 == 10) group.SetActive(!group.activeSelf());
        w.Step(kFrame);
    }
}

TEST(BulletMemory, AWarmSimulationAndItsNextRunTakeNothingMoreFromTheSystem) {
    // The warm-up covers two full mover sweeps, so the pools have met the scene's peak demand
    // before the baseline is read.
    Play(240);
    const BulletMemory::Stats warm = BulletMemory::stats();
    {
        // Guards the checks below against passing for nothing: if Bullet did not allocate here,
        // the counters would stay equal whatever the simulation did.
        World w;
        Spawn(w, "probe", {0, 0, 0});
        w.Step(kFrame);
        EXPECT_GT(BulletMemory::stats().liveBlocks, warm.liveBlocks) << "Bullet's memory comes from the pools";
    }
    // Two and a half times as long as the warm-up, so memory that grows with time rather than with
    // the scene would show as new system allocations.
    Play(600);
    EXPECT_EQ(BulletMemory::stats().systemAllocations, warm.systemAllocations);
    EXPECT_EQ(BulletMemory::stats().liveBlocks, warm.liveBlocks) << "every block of a World goes back with it";
}

}  // namespace
