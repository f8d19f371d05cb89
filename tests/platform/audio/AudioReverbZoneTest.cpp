/*
 * Checks reverb zones at three depths: the weight a zone gives a point, the preset and wet level
 * the output system submits for the listener, and the sound a loopback device renders. Zone()
 * places each zone in the rig's World, and nothing reaches a device until rig.Run steps that
 * World. The first test asks the zone directly and so needs no frames, the next two read the last
 * submitted listener from the recording device, and the last one measures RMS levels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio/AudioReverbZone.h"
#include "platform/audio/AudioRig.h"

namespace platform {
namespace {

using testing::AudioRig;
using testing::kAudible;
using testing::kSilent;

// The returned reference points at a component of an object in the rig's World, so it is good only
// while that object and the rig live.
AudioReverbZone& Zone(AudioRig& rig, const Vector3& centre, float minDistance, float maxDistance,
                      AudioReverbPreset preset = AudioReverbPreset::Hallway) {
    GameObject& go = rig.world.CreateGameObject("Reverb");
    go.transform().setPosition(centre);
    auto& z = go.AddComponent<AudioReverbZone>();
    z.minDistance = minDistance;
    z.maxDistance = maxDistance;
    z.reverbPreset = preset;
    return z;
}

// The weight is 1 up to minDistance, then (max - d) / (max - min): with 2 and 6, a distance of 3
// gives (6 - 3) / 4 = 0.75. With min and max equal that would divide by zero, so those rows expect
// a plain step from 1 to 0.
TEST(AudioReverbZoneTest, FullWithinMinDistanceFadingLinearlyToNothingAtMaxDistance) {
    const struct {
        const char* name;
        float minDistance, maxDistance;
        AudioReverbPreset preset;
        float distance, weight;
    } cases[] = {
        {"at the centre", 2, 6, AudioReverbPreset::Room, 0, 1},
        {"at min distance", 2, 6, AudioReverbPreset::Room, 2, 1},
        {"a quarter of the way out", 2, 6, AudioReverbPreset::Room, 3, 0.75f},
        {"halfway out", 2, 6, AudioReverbPreset::Room, 4, 0.5f},
        {"at max distance", 2, 6, AudioReverbPreset::Room, 6, 0},
        {"beyond", 2, 6, AudioReverbPreset::Room, 50, 0},
        {"no fade when min and max meet: inside", 3, 3, AudioReverbPreset::Room, 2.9f, 1},
        {"no fade when min and max meet: outside", 3, 3, AudioReverbPreset::Room, 3.1f, 0},
        {"max below min is min", 3, 1, AudioReverbPreset::Room, 3.1f, 0},
        {"preset Off is no zone", 2, 6, AudioReverbPreset::Off, 0, 0},
    };
    AudioRig rig(AudioRig::Output::Null);
    const Vector3 centre(5, 1, -20);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AudioReverbZone& z = Zone(rig, centre, c.minDistance, c.maxDistance, c.preset);
        // The distance counts in every direction.
        for (Vector3 dir : {Vector3(1, 0, 0), Vector3(0, 0, -1), glm::normalize(Vector3(1, 1, 1))})
            EXPECT_NEAR(z.WeightAt(centre + dir * c.distance), c.weight, 1e-5f);
        // Ends z's object before the next case adds its own zone at the same centre; z must not be
        // used after this.
        rig.world.DestroyImmediate(z.gameObject());
    }
}

TEST(AudioReverbZoneTest, TheListenerIsInTheZoneThatWeighsMost) {
    const struct {
        const char* name;
        Vector3 listener;
        AudioReverbPreset preset;
        float wet;
    } cases[] = {
        {"outside both", {0, 0, 100}, AudioReverbPreset::Off, 0},
        {"deep in the hallway", {0, 0, 0}, AudioReverbPreset::Hallway, 1},
        {"at the edge of the hallway", {0, 0, 4}, AudioReverbPreset::Hallway, 0.5f},
        {"where the cave outweighs it", {0, 0, 5}, AudioReverbPreset::Cave, 1},
        {"in the cave", {0, 0, 8}, AudioReverbPreset::Cave, 1},
    };
    // The zones overlap between z = 3 and z = 6. At z = 4 the hallway weighs (6 - 4) / 4 and the
    // cave (5 - 4) / 2, both 0.5, and the hallway, created first, is expected to win the tie. At z
    // = 5 the hallway is down to 0.25 while the cave is at 1.
    AudioRig rig(AudioRig::Output::Recording);
    Zone(rig, {0, 0, 0}, 2, 6, AudioReverbPreset::Hallway);
    Zone(rig, {0, 0, 8}, 3, 5, AudioReverbPreset::Cave);
    AudioListener& ears = rig.Listener({0, 0, 0});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ears.transform().setPosition(c.listener);
        // One frame is needed for the moved listener to reach the recording device, which keeps
        // the latest submission.
        rig.Run(1);
        EXPECT_EQ(rig.recording->listener.reverb, c.preset);
        EXPECT_NEAR(rig.recording->listener.reverbWet, c.wet, 1e-5f);
    }
}

TEST(AudioReverbZoneTest, ADisabledZoneIsNoRoom) {
    AudioRig rig(AudioRig::Output::Recording);
    // No AudioListener is added, so the wet level of 1 also relies on the default listening
    // position lying within 2 units of the origin.
    AudioReverbZone& z = Zone(rig, {0, 0, 0}, 2, 6);
    rig.Run(1);
    EXPECT_EQ(rig.recording->listener.reverbWet, 1);
    z.setEnabled(false);
    rig.Run(1);
    EXPECT_EQ(rig.recording->listener.reverbWet, 0);
}

// A tenth of a second of the test tone, then nothing.
std::shared_ptr<AudioClip> Burst() {
    auto tone = AudioClip::TestTone(0.1f, 440);
    std::vector<float> s(tone->samples());
    // Padding to one second keeps the source playing through all 26 frames (about 0.41 s) of the
    // ring test, so a tail is never cut or caused by the clip ending.
    s.resize(static_cast<std::size_t>(AudioRig::kRate), 0.0f);
    return std::make_shared<AudioClip>("burst", 1, AudioRig::kRate, std::move(s));
}

TEST(AudioReverbZoneTest, InsideAZoneABurstRingsOnAfterItStops) {
    const struct {
        const char* name;
        float listenerZ;  // the zone is centred at the origin, full to 5 m, gone at 10 m
        float spatialBlend;
        float reverbZoneMix;
        bool rings;
    } cases[] = {
        {"inside, 3D", 0, 1, 1, true},
        {"inside, flat", 0, 0, 1, true},
        {"inside, the source sends nothing", 0, 1, 0, false},
        {"outside", 20, 1, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A rig per case, so no tail from one case can sound in the next.
        AudioRig rig;
        if (!rig.loopback) GTEST_SKIP() << "no loopback device: " << rig.whyNot;
        if (!rig.loopback->efx()) GTEST_SKIP() << "OpenAL Soft without EFX here: reverb zones are inert";
        Zone(rig, {0, 0, 0}, 5, 10, AudioReverbPreset::Hallway);
        rig.Listener({0, 0, c.listenerZ});
        AudioSource& s = rig.Source(Burst(), {0, 0, c.listenerZ + 1}, c.spatialBlend);
        s.reverbZoneMix = c.reverbZoneMix;
        s.Play();
        // Six frames last 0.094 s, just short of the 0.1 s tone.
        EXPECT_GT(rig.Run(6).loudest(), kAudible);  // the burst
        rig.Run(4);                                // its last samples and the tail's start
        // From 0.16 s on the clip holds only silence: whatever sounds now is the room.
        double tail = rig.Run(16).loudest();
        // The tail is far quieter than the burst: it must pass 0.001, ten times the level that
        // counts as silent.
        if (c.rings)
            EXPECT_GT(tail, kAudible / 50);
        else
            EXPECT_LT(tail, kSilent);
    }
}

}  // namespace
}  // namespace platform
