/*
 * Steps a world by hand to check a component that polls for a clip once a step and hands it to the
 * AudioSource on the same object. It stops polling once the clip has arrived.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/PendingClip.h"
#include "platform/core/World.h"

using namespace platform;

namespace {

TEST(PendingClip, AssignsTheClipOnceItIsReadyAndPlaysIt) {
    World world;
    auto& go = world.CreateGameObject("music");
    auto& source = go.AddComponent<AudioSource>();
    source.playOnAwake = true;
    auto clip = AudioClip::TestTone(1, 440);
    int asked = 0;
    auto& pending = go.AddComponent<PendingClip>();
    // Returns null on the first two steps and the clip on the third, so asked also counts the
    // polls.
    pending.poll = [&]() -> std::shared_ptr<const AudioClip> { return ++asked < 3 ? nullptr : clip; };
    world.Step(1.0 / 72);
    world.Step(1.0 / 72);
    EXPECT_EQ(source.clip, nullptr);
    world.Step(1.0 / 72);
    EXPECT_EQ(source.clip.get(), clip.get());
    EXPECT_TRUE(source.isPlaying());
    world.Step(1.0 / 72);
    EXPECT_EQ(asked, 3);  // done: it asks no more
}

TEST(PendingClip, AClipGivenMeanwhileWins) {
    World world;
    auto& go = world.CreateGameObject("music");
    auto& source = go.AddComponent<AudioSource>();
    auto other = AudioClip::TestTone(1, 220);
    auto& pending = go.AddComponent<PendingClip>();
    pending.poll = [] { return std::shared_ptr<const AudioClip>(AudioClip::TestTone(1, 440)); };
    // Set before the first step, so the source is already taken when the component first runs; it
    // then disables itself.
    source.clip = other;
    world.Step(1.0 / 72);
    EXPECT_EQ(source.clip.get(), other.get());
    EXPECT_FALSE(pending.enabled());
}

}  // namespace
