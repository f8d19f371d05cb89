/*
 * Plays generated tones through a loopback device and judges the rendered samples: whether there
 * is sound, on which side, how loud and from which moment. A test sets up a source, lets Run
 * advance the engine and render, then reads the levels returned or the samples in rig.rendered.
 * Cases of one test share a rig and its mixer, so each loop over cases ends by destroying its
 * source and running on to let the voice go. The later tests also count resyncs, when the device
 * is put back on the engine's playhead.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioRig.h"
#include "platform/audio/AudioSystem.h"

namespace platform {
namespace {

using testing::AudioRig;
using testing::kAudible;
using testing::kSilent;

// Skipping in SetUp keeps the test body from running, so the tests can use rig.loopback without
// checking it.
class AudioOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!rig.loopback) GTEST_SKIP() << "no loopback device: " << rig.whyNot;
    }
    AudioRig rig;
};

struct Silencer {
    const char* name;
    std::function<void(AudioSource&)> act;
    bool audibleAfter;
};

TEST_F(AudioOutputTest, APlayingToneSoundsUntilSomethingSilencesIt) {
    const Silencer cases[] = {
        {"nothing", [](AudioSource&) {}, true},
        {"Stop", [](AudioSource& s) { s.Stop(); }, false},
        {"Pause", [](AudioSource& s) { s.Pause(); }, false},
        {"Pause then UnPause", [](AudioSource& s) {
             s.Pause();
             s.UnPause();
         }, true},
        {"volume 0", [](AudioSource& s) { s.volume = 0; }, false},
        {"its group silent", [](AudioSource&) { AudioMixer::Current().SetFloat("VolumenFX", -80); }, false},
        {"another group silent", [](AudioSource&) { AudioMixer::Current().SetFloat("VolumenMusica", -80); }, true},
        {"Master silent", [](AudioSource&) { AudioMixer::Current().SetFloat("Master", -80); }, false},
        {"component disabled", [](AudioSource& s) { s.setEnabled(false); }, false},
        {"object deactivated", [](AudioSource& s) { s.gameObject().SetActive(false); }, false},
        {"object destroyed", [](AudioSource& s) { s.world().Destroy(s.gameObject()); }, false},
        {"clip swapped for silence", [](AudioSource& s) {
             s.clip = AudioClip::Silent("nada", 2);
             s.Play();
         }, false},
    };
    for (const Silencer& c : cases) {
        SCOPED_TRACE(c.name);
        AudioSource& s = rig.Source(AudioClip::TestTone(1, 440));
        // Turns null once the object is destroyed, which lets the cleanup below skip the case that
        // already destroyed it; s itself must not be touched after that.
        Ref<GameObject> go = &s.gameObject();
        s.outputGroup = "FX";
        s.loop = true;
        s.Play();
        EXPECT_GT(rig.Run(8).loudest(), kAudible);
        c.act(s);
        rig.Run(1);  // a gain change glides over a few milliseconds
        auto after = rig.Run(8).loudest();
        if (c.audibleAfter)
            EXPECT_GT(after, kAudible);
        else
            EXPECT_LT(after, kSilent);
        if (go) rig.world.Destroy(*go);
        // The mixer outlives the case, so a group left at -80 dB would silence the next one.
        for (const char* p : {"VolumenFX", "VolumenMusica", "Master"}) AudioMixer::Current().SetFloat(p, 0);
        rig.Run(2);  // a destroyed object goes at the end of its frame, its voice in the next
        EXPECT_EQ(rig.loopback->activeVoices(), 0) << "every source of a case is gone before the next";
    }
}

TEST_F(AudioOutputTest, ASourceNeverPlayedOrWithoutAClipIsSilent) {
    rig.Source(AudioClip::TestTone(1, 440));
    rig.Source(nullptr).Play();
    EXPECT_LT(rig.Run(8).loudest(), kSilent);
    EXPECT_EQ(rig.loopback->activeVoices(), 0);
}

enum class Side { Left, Right, Balanced };

struct Placement {
    const char* name;
    bool stereoLeftOnly;  // else the mono test tone
    float spatialBlend;
    float listenerYaw;   // degrees about +y; a positive turn takes +z towards +x
    Vector3 offset;      // from the listener, world axes
    Side louder;
};

// Copies the mono tone to the even positions, the left channel, and leaves the odd ones at 0.
std::shared_ptr<AudioClip> LeftOnlyStereo() {
    auto mono = AudioClip::TestTone(1, 440);
    std::vector<float> samples(mono->frames() * 2, 0.0f);
    for (std::size_t i = 0; i < mono->frames(); ++i) samples[2 * i] = mono->samples()[i];
    return std::make_shared<AudioClip>("left only", 2, mono->frequency(), std::move(samples));
}

TEST_F(AudioOutputTest, FlatSourcesSoundAtTheListenerAndPositionedOnesWhereTheyAre) {
    const Placement cases[] = {
        {"flat source ignores its position", false, 0, 0, {2, 0, 0}, Side::Balanced},
        {"flat up to just below half blend", false, 0.49f, 0, {2, 0, 0}, Side::Balanced},
        {"3D from half blend: right", false, 0.5f, 0, {2, 0, 0}, Side::Right},
        {"3D to the left", false, 1, 0, {-2, 0, 0}, Side::Left},
        {"3D straight ahead", false, 1, 0, {0, 0, 2}, Side::Balanced},
        {"3D behind", false, 1, 0, {0, 0, -2}, Side::Balanced},
        {"listener turned around", false, 1, 180, {2, 0, 0}, Side::Left},
        {"listener turned right has +z on its left", false, 1, 90, {0, 0, 2}, Side::Left},
        {"listener turned left has +z on its right", false, 1, -90, {0, 0, 2}, Side::Right},
        {"flat stereo keeps its channels", true, 0, 0, {0, 0, 0}, Side::Left},
        {"3D stereo is placed as one point", true, 1, 0, {2, 0, 0}, Side::Right},
    };
    // Away from the origin, so that an output ignoring the listener's position would fail: an
    // offset of (2, 0, 0) puts the source at (12, 1.6, 50), which is mostly ahead when seen from
    // the origin.
    const Vector3 head(10, 1.6f, 50);
    AudioListener& listener = rig.Listener(head);
    for (const Placement& c : cases) {
        SCOPED_TRACE(c.name);
        // At 90 degrees the listener faces +x and its right ear points to -z, so a source at +z is
        // on its left.
        listener.transform().setRotation(glm::angleAxis(glm::radians(c.listenerYaw), Vector3(0, 1, 0)));
        AudioSource& s = rig.Source(c.stereoLeftOnly ? LeftOnlyStereo() : AudioClip::TestTone(1, 440),
                                    head + c.offset, c.spatialBlend);
        s.loop = true;
        s.Play();
        rig.Run(2);
        auto l = rig.Run(16);
        EXPECT_GT(l.loudest(), kAudible);
        switch (c.louder) {
            case Side::Left: EXPECT_GT(l.left, 2 * l.right); break;
            case Side::Right: EXPECT_GT(l.right, 2 * l.left); break;
            case Side::Balanced: EXPECT_NEAR(l.left / l.right, 1.0, 0.01); break;
        }
        rig.world.Destroy(s.gameObject());
        rig.Run(1);
    }
}

TEST_F(AudioOutputTest, APositionedSourceFadesWithDistance) {
    // No listener is made here, so the ears are at the origin: the source is at 1 m, then at 8 m,
    // and the gain drops from 1 to 1/8.
    AudioSource& s = rig.Source(AudioClip::TestTone(1, 440), {0, 0, 1}, 1);
    s.loop = true;
    s.Play();
    rig.Run(2);
    double near = rig.Run(16).loudest();
    s.transform().setPosition({0, 0, 8});
    rig.Run(2);
    double far = rig.Run(16).loudest();
    EXPECT_GT(far, kAudible / 10);
    EXPECT_NEAR(near / far, 8, 0.8) << "the gain falls as 1/distance beyond one metre";
}

TEST_F(AudioOutputTest, TheListenerEnabledLastHearsAndHandsBackWhenDisabled) {
    AudioListener& facingForward = rig.Listener({0, 0, 0}, 0);
    AudioListener& facingBack = rig.Listener({0, 0, 0}, 180);
    AudioSystem& audio = *rig.world.Get<AudioSystem>();
    // Two units along +x is to the right of the listener facing +z and to the left of the one
    // turned by 180 degrees, so the side heard tells which of them is active.
    AudioSource& s = rig.Source(AudioClip::TestTone(1, 440), {2, 0, 0}, 1);
    s.loop = true;
    s.Play();
    auto hear = [&] {
        rig.Run(2);
        auto l = rig.Run(8);
        return l.right > 2 * l.left ? Side::Right : l.left > 2 * l.right ? Side::Left : Side::Balanced;
    };
    EXPECT_EQ(audio.activeListener(), &facingBack);
    EXPECT_EQ(hear(), Side::Left);
    facingBack.setEnabled(false);
    EXPECT_EQ(audio.activeListener(), &facingForward);
    EXPECT_EQ(hear(), Side::Right);
    facingBack.setEnabled(true);
    EXPECT_EQ(hear(), Side::Left);
    // facingBack stays enabled during this, so only the order of enabling can move the hearing to
    // facingForward.
    facingForward.setEnabled(false);
    facingForward.setEnabled(true);
    EXPECT_EQ(hear(), Side::Right) << "re-enabling makes it the latest again";
    rig.world.Destroy(facingForward.gameObject());
    rig.world.Destroy(facingBack.gameObject());
    rig.Run(1);
    EXPECT_EQ(audio.activeListener(), nullptr);
    EXPECT_EQ(hear(), Side::Right) << "without a listener the ears are at the origin facing +z";
}

struct Pace {
    double frameSeconds;
    float pitch;
    double deviceClock;
};

TEST_F(AudioOutputTest, ASteadilyPlayingLoopNeverResyncsNorBreaksUp) {
    const Pace cases[] = {
        {1.0 / 72, 1, 1}, {1.0 / 64, 1.5f, 1}, {1.0 / 90, 0.75f, 1}, {1.0 / 30, 0.5f, 1}, {0.1, 1, 1},
        {1.0 / 72, 1, 1.002}, {1.0 / 72, 1, 0.998},
    };
    for (const Pace& c : cases) {
        SCOPED_TRACE(::testing::Message() << "frame " << c.frameSeconds << " s, pitch " << c.pitch << ", device clock "
                                          << c.deviceClock);
        rig.deviceClock = c.deviceClock;
        // A loop much shorter than the run, so it wraps many times.
        AudioSource& s = rig.Source(AudioClip::TestTone(0.3f, 440));
        s.loop = true;
        s.pitch = c.pitch;
        s.Play();
        std::uint64_t before = rig.loopback->resyncCount();
        // Four seconds whatever the frame length: about 288 frames at 1/72 s, 40 at 0.1 s. At
        // pitch 1 the 0.3 s loop wraps 13 times.
        auto frames = static_cast<int>(4 / c.frameSeconds);
        rig.Run(frames, c.frameSeconds);
        EXPECT_EQ(rig.loopback->resyncCount(), before);
        // Every 10 ms of the output carries the tone: no gap from a dry queue or a restart.
        double quietest = 1;
        // 480 frames hold 4.4 cycles of 440 Hz, and still 2.2 at pitch 0.5, so a window of a
        // steady tone cannot be quiet by chance. A last partial window is left out.
        for (std::size_t at = 0; at + 480 <= rig.rendered.size() / 2; at += 480)
            quietest = std::min(quietest, rig.LevelsOf(at, at + 480).loudest());
        EXPECT_GT(quietest, kAudible);
        rig.world.Destroy(s.gameObject());
        rig.Run(1);
    }
}

// One second in mono: the first half stays 0 and the second half is the tone, so a position in the
// clip can be heard as silence or sound.
std::shared_ptr<AudioClip> SilenceThenTone() {
    auto tone = AudioClip::TestTone(0.5f, 440);
    std::vector<float> samples(tone->frames() * 2, 0.0f);
    std::copy(tone->samples().begin(), tone->samples().end(), samples.begin() + tone->frames());
    return std::make_shared<AudioClip>("silence then tone", 1, tone->frequency(), std::move(samples));
}

// Output frames before the first one that is not silent.
std::size_t Onset(const std::vector<float>& stereo) {
    // If nothing is audible this returns the number of frames, which lies beyond the onsets
    // expected below.
    std::size_t i = 0;
    while (i < stereo.size() / 2 && std::abs(stereo[2 * i]) < 0.01f && std::abs(stereo[2 * i + 1]) < 0.01f) ++i;
    return i;
}

TEST_F(AudioOutputTest, TheDeviceStartsWhereThePlayheadStartedInThatFrame) {
    const struct {
        const char* name;
        float from;  // seconds into the clip; the tone begins at 0.5
    } cases[] = {{"Play", 0}, {"Play then a seek", 0.25f}, {"Play then a seek into the tone", 0.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AudioSource& s = rig.Source(SilenceThenTone());
        s.Play();
        s.setTime(c.from);
        // 48 frames are 0.75 s, longer than the 0.5 s wait of the first case. A start at 0.25
        // leaves 0.25 s of silence, 12000 output frames at 48000 Hz.
        rig.Run(48);
        double onset = Onset(rig.rendered);
        EXPECT_NEAR(onset, (0.5 - c.from) * AudioRig::kRate, 24) << "within half a millisecond";
        rig.world.Destroy(s.gameObject());
        rig.Run(2);
    }
}

TEST_F(AudioOutputTest, TheDeviceFollowsASeekAtOnce) {
    AudioSource& s = rig.Source(SilenceThenTone());
    s.Play();
    EXPECT_LT(rig.Run(4).loudest(), kSilent);
    std::uint64_t before = rig.loopback->resyncCount();
    s.setTime(0.6f);
    auto l = rig.Run(1);
    EXPECT_GT(l.loudest(), kAudible) << "the very next frame plays from the new playhead";
    EXPECT_EQ(rig.loopback->resyncCount(), before + 1);
    s.setTime(0.1f);
    EXPECT_LT(rig.Run(2).loudest(), kSilent);
    EXPECT_EQ(rig.loopback->resyncCount(), before + 2);
}

TEST_F(AudioOutputTest, ASeekWhilePausedTakesEffectOnUnPause) {
    AudioSource& s = rig.Source(SilenceThenTone());
    s.Play();
    rig.Run(4);
    s.Pause();
    s.setTime(0.7f);
    EXPECT_LT(rig.Run(4).loudest(), kSilent);
    // The playhead was moved to 0.7 s while nothing sounded; the first frame after UnPause must
    // start there, inside the tone, and not at the 0.06 s where the pause began.
    s.UnPause();
    EXPECT_GT(rig.Run(1).loudest(), kAudible);
}

TEST_F(AudioOutputTest, AHitchLongerThanTheClampPutsTheDeviceAheadAndItResyncs) {
    AudioSource& s = rig.Source(AudioClip::TestTone(2, 440));
    s.Play();
    rig.Run(8);
    std::uint64_t before = rig.loopback->resyncCount();
    rig.Run(1, 0.3);  // the engine moves on 0.1 s, the device renders 0.3 s
    // By the end of this frame the 0.2 s gap must have been closed by exactly one resync.
    rig.Run(1);
    EXPECT_EQ(rig.loopback->resyncCount(), before + 1);
    // Half a second more stays within the 2 s clip, so no end of clip disturbs the count.
    rig.Run(32);
    EXPECT_EQ(rig.loopback->resyncCount(), before + 1) << "once caught up it stays";
}

}  // namespace
}  // namespace platform
