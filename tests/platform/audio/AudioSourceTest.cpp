/*
 * Steps an AudioSource through a table of pitches, loops, pauses and time scales, and compares its
 * playhead with values worked out by hand. The whole table runs first without a device and then on
 * the loopback device, and both must give the same times. On loopback one more frame is rendered
 * to check that what is heard and the count of active voices agree with the source's state.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioRig.h"
#include "platform/core/Time.h"

namespace platform {
namespace {

using testing::AudioRig;
using testing::kAudible;
using testing::kSilent;

struct Playhead {
    const char* name;
    float pitch;
    bool loop;
    float clipSeconds;
    int frames;      // of AudioRig::kFrame each
    // Pause comes before the frame with this index is stepped, so exactly this many frames count:
    // 16 / 64 = 0.25 s.
    int pauseAfter;  // frames; -1 never
    float timeScale;
    double time;  // expected playhead afterwards
    bool playing;
};

// The same playheads with and without a device: headless runs hear what windowed ones do.
TEST(AudioSourceTest, ThePlayheadAdvancesByRealFrameTimeTimesPitchOnEveryDevice) {
    // 32 frames last 0.5 s and 40 last 0.625 s, so the 0.25 s loop has wrapped twice and stands at
    // 0.125. A clip that ends puts the playhead back to 0.
    const Playhead cases[] = {
        {"frame time", 1, false, 2, 32, -1, 1, 0.5, true},
        {"twice as fast at pitch 2", 2, false, 2, 32, -1, 1, 1.0, true},
        {"half as fast at pitch 0.5", 0.5f, false, 2, 32, -1, 1, 0.25, true},
        {"held at pitch 0", 0, false, 2, 32, -1, 1, 0, true},
        {"real time, not game time", 1, false, 2, 32, -1, 0, 0.5, true},
        {"pause holds it", 1, false, 2, 32, 16, 1, 0.25, false},
        {"a loop wraps", 1, true, 0.25f, 40, -1, 1, 0.125, true},
        {"a clip that does not loop ends", 1, false, 0.25f, 40, -1, 1, 0, false},
    };
    for (auto output : {AudioRig::Output::Null, AudioRig::Output::Loopback}) {
        for (const Playhead& c : cases) {
            SCOPED_TRACE(::testing::Message()
                         << c.name << (output == AudioRig::Output::Null ? ", null device" : ", loopback"));
            AudioRig rig(output);
            // Skipping leaves the whole test, but by now the cases without a device have all run.
            if (output == AudioRig::Output::Loopback && !rig.loopback) GTEST_SKIP() << "no loopback: " << rig.whyNot;
            // The scale is global and outlives the rig, so each case sets its own; the last one
            // leaves it at 1.
            Time::setTimeScale(c.timeScale);
            AudioSource& s = rig.Source(AudioClip::TestTone(c.clipSeconds, 440));
            s.pitch = c.pitch;
            s.loop = c.loop;
            s.Play();
            for (int f = 0; f < c.frames; ++f) {
                if (f == c.pauseAfter) s.Pause();
                rig.Run(1);
            }
            EXPECT_NEAR(s.timeAsDouble(), c.time, 1e-9);
            EXPECT_EQ(s.isPlaying(), c.playing);
            EXPECT_EQ(s.paused(), c.pauseAfter >= 0);
            if (!rig.loopback) continue;
            // This frame moves the playhead on, so it has to come after the checks of the time.
            double next = rig.Run(1).loudest();
            if (c.playing && c.pitch > 0)
                EXPECT_GT(next, kAudible);
            else
                EXPECT_LT(next, kSilent);
            // A paused source and one held at pitch 0 are silent but keep their voice; one that
            // ended gives it up.
            EXPECT_EQ(rig.loopback->activeVoices(), c.playing || s.paused() ? 1 : 0);
        }
    }
}

}  // namespace
}  // namespace platform
