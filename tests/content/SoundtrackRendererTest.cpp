#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <vector>
#include <stdexcept>
#include <thread>

#include "content/Soundtrack.h"
#include "content/SoundtrackRenderer.h"
#include "platform/audio/AudioClip.h"

using namespace game;

TEST(SoundtrackRenderer, RendersOnItsWorkerWhatADirectRenderGives) {
    SoundtrackRenderer renderer;
    EXPECT_EQ(renderer.take(SoundtrackRenderer::kMenu), nullptr);
    renderer.request(SoundtrackRenderer::kMenu);
    renderer.request(SoundtrackRenderer::kMenu);
    const auto clip = renderer.wait(SoundtrackRenderer::kMenu);
    ASSERT_TRUE(clip);
    EXPECT_TRUE(clip->samples() == Soundtrack::RenderMenuLoop()->samples());
    // Handed over once.
    EXPECT_FALSE(renderer.ready(SoundtrackRenderer::kMenu));
    EXPECT_EQ(renderer.take(SoundtrackRenderer::kMenu), nullptr);
}

TEST(SoundtrackRenderer, RejectsTracksThatDoNotExist) {
    SoundtrackRenderer renderer;
    EXPECT_THROW(renderer.request(-1), std::out_of_range);
    EXPECT_THROW(renderer.request(Soundtrack::kLevels + 1), std::out_of_range);
}

TEST(SoundtrackRenderer, DestructionAbandonsQueuedAndRunningRenders) {
    const auto start = std::chrono::steady_clock::now();
    {
        SoundtrackRenderer renderer;
        for (int level = 1; level <= 4; ++level) renderer.request(level);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_FALSE(renderer.ready(1));
    }
    // Four full tracks would take seconds; stopping takes one render block.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

namespace {

// Holds every track it is asked to make until the test lets it go (or the renderer cancels it), so a test sees the
// worker at each step.
class HeldMaker {
public:
    SoundtrackRenderer::Maker maker() {
        return [this](int track, const std::atomic<bool>& cancel) -> std::shared_ptr<platform::AudioClip> {
            std::unique_lock lock(mutex_);
            started_.push_back(track);
            changed_.notify_all();
            while (!released_.count(track) && !cancel) changed_.wait_for(lock, std::chrono::milliseconds(1));
            if (cancel) return nullptr;
            return platform::AudioClip::TestTone(0.1f, 440, 8000);
        };
    }
    void Release(int track) {
        std::lock_guard lock(mutex_);
        released_.insert(track);
    }
    // Waits until `count` makes have started; their tracks in order.
    std::vector<int> Started(std::size_t count) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(20), [&] { return started_.size() >= count; });
        return started_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<int> started_;
    std::set<int> released_;
};

TEST(SoundtrackRenderer, TheNewestRequestGoesFirstAndADiscardedOneIsAbandoned) {
    HeldMaker held;
    SoundtrackRenderer renderer(held.maker());
    renderer.request(1);
    ASSERT_EQ(held.Started(1), std::vector<int>({1}));
    renderer.request(2);
    renderer.request(3);
    // Level 1 is no longer wanted: its make is cancelled and the newest request, 3, starts.
    renderer.discard(1);
    ASSERT_EQ(held.Started(2), std::vector<int>({1, 3}));
    held.Release(3);
    held.Release(2);
    EXPECT_TRUE(renderer.wait(3));
    EXPECT_TRUE(renderer.wait(2));
    EXPECT_FALSE(renderer.ready(1));
    EXPECT_EQ(renderer.take(1), nullptr);

    // A finished track that is discarded is dropped; asked for again, it is made again.
    renderer.request(4);
    held.Release(4);
    for (int i = 0; i < 20000 && !renderer.ready(4); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(renderer.ready(4));
    renderer.discard(4);
    EXPECT_FALSE(renderer.ready(4));
    EXPECT_TRUE(renderer.wait(4));
    EXPECT_EQ(held.Started(4), std::vector<int>({1, 3, 2, 4, 4}));
}

}  // namespace
