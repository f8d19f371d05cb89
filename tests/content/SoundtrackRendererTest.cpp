#include <gtest/gtest.h>

#include <chrono>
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
