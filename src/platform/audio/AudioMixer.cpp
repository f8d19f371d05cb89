/*
 * Mixes in two layers of decibels per group: the snapshot layer in current_, which Blend moves
 * from from_ towards the target snapshot, and the values that SetFloat keeps in codeDecibels_.
 * groupGain adds the two layers and multiplies by Master, whose SetFloat value lives in current_
 * itself. TransitionTo only sets up a timed blend; Update moves it on at each audio stage and
 * pushes the resulting gains into the AudioSystem. Low-pass cutoffs are not pushed but read
 * through lowPassHz.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace platform {

namespace {

constexpr int kMaster = 0;
// An index means the same group here, in kParameterNames, in the arrays of a Snapshot and in
// codeDecibels_, so their orders must match.
constexpr std::string_view kGroupNames[AudioMixer::kGroupCount] = {"Master", "Music", "FX", "Voices"};
constexpr std::string_view kParameterNames[AudioMixer::kGroupCount] = {"Master", "VolumenMusica", "VolumenFX",
                                                                       "VolumenVoces"};

struct Snapshot {
    std::string_view name;
    float decibels[AudioMixer::kGroupCount];
    float lowPassHz[AudioMixer::kGroupCount];
};

constexpr float kOff = AudioMixer::kNoLowPassHz;
// Entry 0 is the snapshot a new mixer reports, as target_ starts at 0. Its values equal the
// defaults of Mix, so the constructor needs no Blend; changing one means changing the other.
constexpr Snapshot kSnapshots[] = {
    {"Jugando", {0, 0, 0, 0}, {kOff, kOff, kOff, kOff}},
    // Dead: the music steps back and sounds as if heard through a wall.
    {"Muerto", {0, -12, 0, 0}, {kOff, 500, kOff, kOff}},
};

int SnapshotIndex(std::string_view name) {
    for (int i = 0; i < static_cast<int>(std::size(kSnapshots)); ++i)
        if (kSnapshots[i].name == name) return i;
    return -1;
}

}  // namespace

AudioMixer::AudioMixer() = default;

AudioMixer& AudioMixer::Current() { return World::Current().GetOrCreate<AudioSystem>().mixer(); }

float AudioMixer::DecibelsToLinear(float dB) {
    // Written as a negation so that NaN also gives 0. Above the floor, -6 dB gives about 0.5.
    if (!(dB > kSilentDecibels)) return 0;
    return std::pow(10.0f, dB / 20.0f);
}

float AudioMixer::LinearToDecibels(float linear) {
    // Zero, negative and NaN gains have no usable logarithm and give the floor.
    if (!(linear > 0)) return kSilentDecibels;
    return std::clamp(20.0f * std::log10(linear), kSilentDecibels, kMaxDecibels);
}

int AudioMixer::GroupIndex(std::string_view group) {
    for (int i = 0; i < kGroupCount; ++i)
        if (kGroupNames[i] == group) return i;
    return kMaster;
}

bool AudioMixer::HasGroup(std::string_view group) {
    return std::find(std::begin(kGroupNames), std::end(kGroupNames), group) != std::end(kGroupNames);
}

bool AudioMixer::SetFloat(std::string_view name, float dB) {
    int p = static_cast<int>(std::find(std::begin(kParameterNames), std::end(kParameterNames), name) -
                             std::begin(kParameterNames));
    if (p == kGroupCount) {
        Log::Warning("AudioMixer::SetFloat: no exposed parameter is called \"", name,
                     "\" (there are Master, VolumenMusica, VolumenFX, VolumenVoces)");
        return false;
    }
    // std::clamp lets NaN through, so it has to be caught before it can enter the mix.
    if (std::isnan(dB)) {
        Log::Warning("AudioMixer::SetFloat: \"", name, "\" needs a number of decibels, not NaN");
        return false;
    }
    dB = std::clamp(dB, kSilentDecibels, kMaxDecibels);
    if (p == kMaster) {
        current_.decibels[kMaster] = dB;
        // During a transition the flag keeps Blend from overwriting this value. With none running
        // nothing overwrites it, and the next TransitionTo clears the flag anyway.
        masterHeld_ = transitioning();
    } else {
        codeDecibels_[p] = dB;
    }
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& dB) const {
    for (int p = 0; p < kGroupCount; ++p)
        if (kParameterNames[p] == name) {
            dB = p == kMaster ? current_.decibels[kMaster] : codeDecibels_[p];
            return true;
        }
    return false;
}

bool AudioMixer::TransitionTo(std::string_view snapshot, float seconds) {
    int s = SnapshotIndex(snapshot);
    if (s < 0) {
        Log::Warning("AudioMixer::TransitionTo: no snapshot is called \"", snapshot,
                     "\" (there are Jugando, Muerto)");
        return false;
    }
    target_ = s;
    // Starts from the mix as it stands, even halfway through another transition, so the levels do
    // not jump.
    from_ = current_;
    masterHeld_ = false;
    elapsed_ = 0;
    duration_ = std::isnan(seconds) ? 0.0 : std::max(0.0, static_cast<double>(seconds));
    // Update skips a transition without duration, so the jump has to be made here. This also keeps
    // Update from dividing by zero.
    if (duration_ == 0) Blend(1);
    return true;
}

std::string_view AudioMixer::snapshot() const { return kSnapshots[target_].name; }

// At the end the snapshot's values are copied rather than computed, so no rounding error stays
// behind. Halfway from Jugando to Muerto, Music is at -6 dB and its cutoff at sqrt(22000 * 500),
// about 3317 Hz.
void AudioMixer::Blend(float t) {
    const Snapshot& to = kSnapshots[target_];
    const bool done = t >= 1;
    for (int g = 0; g < kGroupCount; ++g) {
        float fromDb = from_.decibels[g], fromHz = from_.lowPassHz[g];
        if (!(g == kMaster && masterHeld_))
            current_.decibels[g] = done ? to.decibels[g] : fromDb + (to.decibels[g] - fromDb) * t;
        // Pitch is heard logarithmically, so the cutoff glides evenly in octaves.
        current_.lowPassHz[g] = done || fromHz == to.lowPassHz[g]
                                    ? to.lowPassHz[g]
                                    : std::exp(std::log(fromHz) + (std::log(to.lowPassHz[g]) - std::log(fromHz)) * t);
    }
}

float AudioMixer::groupGain(std::string_view group) const {
    float master = DecibelsToLinear(current_.decibels[kMaster]);
    int g = GroupIndex(group);
    if (g == kMaster) return master;
    // Adding decibels multiplies gains: -12 from the snapshot and -6 from the parameter make -18
    // dB, about 0.126 before Master.
    return master * DecibelsToLinear(std::max(kSilentDecibels, current_.decibels[g] + codeDecibels_[g]));
}

float AudioMixer::lowPassHz(std::string_view group) const {
    int g = GroupIndex(group);
    return std::min(current_.lowPassHz[kMaster], current_.lowPassHz[g]);
}

void AudioMixer::Update(double realSeconds, AudioSystem& audio) {
    if (transitioning()) {
        // Capped at duration_, so the last step blends with exactly 1 and transitioning() then
        // turns false.
        elapsed_ = std::min(duration_, elapsed_ + std::max(0.0, realSeconds));
        Blend(static_cast<float>(elapsed_ / duration_));
    }
    // Written outside transitions too, because SetFloat changes a gain without telling the
    // AudioSystem.
    for (int g = 0; g < kGroupCount; ++g) audio.SetGroupGain(kGroupNames[g], groupGain(kGroupNames[g]));
}

}  // namespace platform
