/*
 * Drives the mixer through its named parameters and snapshots and checks the gain and low-pass
 * that come out at three depths: the values it reports, the group gains in AudioSystem, and what
 * reaches an output. Changes are made on AudioMixer::Current(), which belongs to the rig's world,
 * and a Run then advances transitions and passes the gains on. Null and Recording outputs serve
 * for the arithmetic; the last test renders real samples and measures two tones in them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioRig.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace platform {
namespace {

using testing::AudioRig;

// Reads one parameter. The start value lies far outside the clamped range, so an unknown name
// cannot pass for a real reading.
float Db(const AudioMixer& m, std::string_view name) {
    float dB = 12345;
    EXPECT_TRUE(m.GetFloat(name, dB)) << name;
    return dB;
}

TEST(AudioMixerTest, DecibelsAndLinearGainConvertBothWays) {
    const struct {
        float dB, linear;
    } toLinear[] = {{0, 1}, {-6.0206f, 0.5f}, {-20, 0.1f}, {10, 3.1623f}, {20, 10}, {-79.9f, 1.0116e-4f},
                    {-80, 0}, {-200, 0}, {NAN, 0}};
    // The tolerance scales with the expected gain, so where 0 is expected nothing but 0 passes.
    // -20 dB is 10^(-20/20) = 0.1; by the same formula -80 dB would be 0.0001, but the scale is
    // cut to true silence there.
    for (const auto& c : toLinear) EXPECT_NEAR(AudioMixer::DecibelsToLinear(c.dB), c.linear, 1e-4f * c.linear) << c.dB;
    EXPECT_EQ(AudioMixer::DecibelsToLinear(-80), 0.0f) << "-80 dB is silence, not merely quiet";
    const struct {
        float linear, dB;
    } toDb[] = {{1, 0}, {0.5f, -6.0206f}, {0.1f, -20}, {10, 20}, {1000, 20}, {0, -80}, {1e-6f, -80}, {-1, -80}};
    // Out-of-range gains are clamped: 1000 would be 60 dB and comes back as 20, 1e-6 would be -120
    // dB and comes back as -80, as do zero and negative gains.
    for (const auto& c : toDb) EXPECT_NEAR(AudioMixer::LinearToDecibels(c.linear), c.dB, 1e-3f) << c.linear;
}

struct Chain {
    const char* name;
    std::function<void(AudioMixer&)> set;
    float master, music, fx, voices;  // linear gains written to the AudioSystem
};

// Gains multiply along the chain, which is adding in decibels: Master at -6.0206 dB (0.5) and
// Music at -20 dB (0.1) give 0.05. Muerto takes 12 dB off Music, so with -8 dB it makes -20 dB, or
// 0.1, and with -70 dB it makes -82 dB, which is past the floor and gives 0.
TEST(AudioMixerTest, EachGroupGetsTheProductOfTheGainsAlongItsChain) {
    const Chain cases[] = {
        {"untouched", [](AudioMixer&) {}, 1, 1, 1, 1},
        {"Master scales every group", [](AudioMixer& m) { m.SetFloat("Master", -6.0206f); }, 0.5f, 0.5f, 0.5f, 0.5f},
        {"VolumenMusica only Music", [](AudioMixer& m) { m.SetFloat("VolumenMusica", -20); }, 1, 0.1f, 1, 1},
        {"VolumenFX only FX", [](AudioMixer& m) { m.SetFloat("VolumenFX", -20); }, 1, 1, 0.1f, 1},
        {"VolumenVoces only Voices", [](AudioMixer& m) { m.SetFloat("VolumenVoces", -20); }, 1, 1, 1, 0.1f},
        {"Master times group", [](AudioMixer& m) {
             m.SetFloat("Master", -6.0206f);
             m.SetFloat("VolumenMusica", -20);
         }, 0.5f, 0.05f, 0.5f, 0.5f},
        {"a boost", [](AudioMixer& m) { m.SetFloat("VolumenMusica", 10); }, 1, 3.1623f, 1, 1},
        {"Master silent silences all", [](AudioMixer& m) { m.SetFloat("Master", -80); }, 0, 0, 0, 0},
        {"a silent group leaves the others", [](AudioMixer& m) { m.SetFloat("VolumenFX", -80); }, 1, 1, 0, 1},
        {"the snapshot's attenuation and the parameter add up", [](AudioMixer& m) {
             m.TransitionTo("Muerto", 0);
             m.SetFloat("VolumenMusica", -8);
         }, 1, 0.1f, 1, 1},
        {"down to silence when they pass -80 dB together", [](AudioMixer& m) {
             m.TransitionTo("Muerto", 0);
             m.SetFloat("VolumenMusica", -70);
         }, 1, 0, 1, 1},
    };
    for (const Chain& c : cases) {
        SCOPED_TRACE(c.name);
        AudioRig rig(AudioRig::Output::Null);
        c.set(AudioMixer::Current());
        rig.Run(1);
        const AudioSystem& audio = *rig.world.Get<AudioSystem>();
        const float expected[] = {c.master, c.music, c.fx, c.voices};
        const char* groups[] = {"Master", "Music", "FX", "Voices"};
        for (int g = 0; g < 4; ++g)
            EXPECT_NEAR(audio.GroupGain(groups[g]), expected[g], 1e-4f + 1e-4f * expected[g]) << groups[g];
    }
}

TEST(AudioMixerTest, ParametersAreCheckedAndClamped) {
    AudioRig rig(AudioRig::Output::Null);
    AudioMixer& m = AudioMixer::Current();
    Log::SetEcho(false);
    EXPECT_FALSE(m.SetFloat("VolumenMusic", -10)) << "names are the game's own, exactly";
    EXPECT_FALSE(m.SetFloat("VolumenFX", NAN));
    float dB = 0;
    EXPECT_FALSE(m.GetFloat("Music", dB)) << "a group is not a parameter";
    EXPECT_FALSE(m.TransitionTo("Vivo", 1));
    Log::SetEcho(true);
    EXPECT_EQ(Db(m, "VolumenFX"), 0);
    EXPECT_EQ(m.snapshot(), "Jugando");
    // Out-of-range numbers are accepted and clamped, unlike the unknown names and NaN above, which
    // return false and leave the state as it was.
    EXPECT_TRUE(m.SetFloat("VolumenMusica", 40));
    EXPECT_EQ(Db(m, "VolumenMusica"), AudioMixer::kMaxDecibels);
    EXPECT_TRUE(m.SetFloat("Master", -300));
    EXPECT_EQ(Db(m, "Master"), AudioMixer::kSilentDecibels);
}

TEST(AudioMixerTest, HalfwayThroughATransitionEveryValueIsHalfwayOnItsScale) {
    AudioRig rig(AudioRig::Output::Null);
    AudioMixer& m = AudioMixer::Current();
    Time::setTimeScale(0);  // transitions run on real time
    ASSERT_TRUE(m.TransitionTo("Muerto", 1));
    rig.Run(32);  // half a second
    EXPECT_TRUE(m.transitioning());
    // Decibels move linearly, so half of -12 is -6. The cutoff moves by ratio: its halfway point
    // is the square root of the product of both ends, not their average.
    EXPECT_NEAR(AudioMixer::LinearToDecibels(m.groupGain("Music")), -6, 1e-3);
    EXPECT_NEAR(m.lowPassHz("Music"), std::sqrt(AudioMixer::kNoLowPassHz * 500), 1) << "halfway in octaves";
    EXPECT_EQ(m.groupGain("FX"), 1);
    EXPECT_EQ(m.lowPassHz("FX"), AudioMixer::kNoLowPassHz);
    rig.Run(32);
    EXPECT_FALSE(m.transitioning());
    EXPECT_NEAR(AudioMixer::LinearToDecibels(m.groupGain("Music")), -12, 1e-4);
    EXPECT_EQ(m.lowPassHz("Music"), 500);
    // Back from wherever it is, a transition starts from there.
    m.TransitionTo("Jugando", 0.5f);
    // 16 frames are 0.25 s, half of this transition, which takes Music from -12 through -6 back to
    // 0 dB.
    rig.Run(16);
    EXPECT_NEAR(AudioMixer::LinearToDecibels(m.groupGain("Music")), -6, 1e-3);
    rig.Run(16);
    EXPECT_EQ(m.groupGain("Music"), 1);
    EXPECT_EQ(m.lowPassHz("Music"), AudioMixer::kNoLowPassHz);
}

TEST(AudioMixerTest, ATransitionTakesMasterBackButKeepsTheGroupParameters) {
    AudioRig rig(AudioRig::Output::Null);
    AudioMixer& m = AudioMixer::Current();
    m.SetFloat("Master", -80);
    m.SetFloat("VolumenMusica", -10);
    m.SetFloat("VolumenFX", -80);
    rig.Run(1);
    EXPECT_EQ(m.groupGain("Music"), 0);
    // Jugando is already the current snapshot; the transition still runs and brings Master from
    // -80 through -40 to 0 dB.
    m.TransitionTo("Jugando", 0.5f);
    rig.Run(16);
    EXPECT_NEAR(Db(m, "Master"), -40, 1e-3);
    rig.Run(16);
    EXPECT_EQ(Db(m, "Master"), 0);
    EXPECT_EQ(Db(m, "VolumenMusica"), -10);
    EXPECT_EQ(Db(m, "VolumenFX"), -80);
    EXPECT_NEAR(m.groupGain("Music"), 0.31623f, 1e-4f);
    // Master set while a transition runs holds until the next one.
    m.TransitionTo("Muerto", 0.5f);
    rig.Run(8);
    m.SetFloat("Master", -20);
    // 8 + 24 frames are the full 0.5 s, so the transition has ended and still did not overwrite
    // the -20 set on its way.
    rig.Run(24);
    EXPECT_EQ(Db(m, "Master"), -20);
    m.TransitionTo("Muerto", 0);
    EXPECT_EQ(Db(m, "Master"), 0);
}

TEST(AudioMixerTest, EachWorldHasAFreshMixer) {
    {
        AudioRig first(AudioRig::Output::Null);
        AudioMixer::Current().SetFloat("VolumenMusica", -30);
        EXPECT_EQ(&AudioMixer::Current(), &first.world.Get<AudioSystem>()->mixer());
    }
    // The first rig is gone by now, its block having closed, so Current() refers to the mixer of
    // this one.
    AudioRig second(AudioRig::Output::Null);
    EXPECT_EQ(Db(AudioMixer::Current(), "VolumenMusica"), 0);
}

TEST(AudioMixerTest, EachVoiceReachesTheDeviceWithItsGroupsGainAndLowPass) {
    const struct {
        const char* group;
        float gain, lowPassHz;  // with Master at -6 dB, VolumenMusica at -6 dB, dead
    } cases[] = {{"Music", 0.0628f, 500}, {"FX", 0.5f, AudioMixer::kNoLowPassHz},
                 {"Master", 0.5f, AudioMixer::kNoLowPassHz}, {"Musica", 0.5f, AudioMixer::kNoLowPassHz}};
    AudioRig rig(AudioRig::Output::Recording);
    for (const auto& c : cases) {
        AudioSource& s = rig.Source(AudioClip::TestTone(1, 440));
        s.outputGroup = c.group;
        s.Play();
    }
    AudioMixer& m = AudioMixer::Current();
    // The transition comes first because it resets Master to 0 dB. Music then ends at 0.5 * 0.5 *
    // 0.2512 = 0.0628; Musica is no group name, and a source with it gets Master's gain alone.
    m.TransitionTo("Muerto", 0);
    m.SetFloat("Master", -6.0206f);
    m.SetFloat("VolumenMusica", -6.0206f);
    rig.Run(1);
    // Voices are matched to cases by index, so a wrong count has to end the test before the loop
    // reads past the end.
    ASSERT_EQ(rig.recording->voices.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].group);
        EXPECT_NEAR(rig.recording->voices[i].gain, cases[i].gain, 1e-4f);
        EXPECT_EQ(rig.recording->voices[i].lowPassHz, cases[i].lowPassHz);
    }
}

// Half-scale sum of a low and a high tone, whole cycles in one second, so it loops cleanly.
std::shared_ptr<AudioClip> Bright() {
    std::vector<float> s(AudioRig::kRate);
    for (std::size_t i = 0; i < s.size(); ++i) {
        double t = static_cast<double>(i) / AudioRig::kRate;
        s[i] = static_cast<float>(0.25 * std::sin(6.283185307179586 * 220 * t) +
                                  0.25 * std::sin(6.283185307179586 * 10000 * t));
    }
    return std::make_shared<AudioClip>("bright", 1, AudioRig::kRate, std::move(s));
}

TEST(AudioMixerTest, DeadTheMusicIsDimmerAndMuffledAndTheEffectsAreNot) {
    const struct {
        const char* group;
        double low;    // amplitude of the low tone, dead over alive
        bool muffled;  // the high tone falls far more than the low one
    } cases[] = {{"Music", 0.2512, true}, {"FX", 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        AudioRig rig;
        if (!rig.loopback) GTEST_SKIP() << "no loopback device: " << rig.whyNot;
        AudioSource& s = rig.Source(Bright());
        s.outputGroup = c.group;
        s.loop = true;
        s.Play();
        rig.Run(2);
        // 16 frames are a quarter second: 55 whole cycles at 220 Hz and 2500 at 10 kHz, so the two
        // amplitudes can be told apart cleanly.
        auto alive = rig.Run(16);
        double lowAlive = rig.AmplitudeAt(220, 0, rig.rendered.size() / 2);
        double highAlive = rig.AmplitudeAt(10000, 0, rig.rendered.size() / 2);
        AudioMixer::Current().TransitionTo("Muerto", 0);
        rig.Run(2);
        auto dead = rig.Run(16);
        // Dividing by the amplitude measured alive removes the output's own gain; -12 dB leaves
        // 0.2512 of it.
        double low = rig.AmplitudeAt(220, 0, rig.rendered.size() / 2) / lowAlive;
        double high = rig.AmplitudeAt(10000, 0, rig.rendered.size() / 2) / highAlive;
        EXPECT_NEAR(low, c.low, 0.05 * c.low);
        // The dimming is checked before this point, so it counts even where the low-pass cannot be
        // tested.
        if (!rig.loopback->efx()) GTEST_SKIP() << "OpenAL Soft without EFX here: dimmed, not muffled";
        if (c.muffled) {
            EXPECT_LT(high, 0.1 * low) << "10 kHz at least 20 dB further down than 220 Hz";
            EXPECT_LT(dead.left, 0.75 * low * alive.left) << "less than the dimmed low tone alone would give";
        } else {
            EXPECT_NEAR(high, low, 0.02);
            EXPECT_NEAR(dead.left, alive.left, 0.02 * alive.left);
        }
    }
}

}  // namespace
}  // namespace platform
