#pragma once
#include <array>
#include <string_view>

namespace platform {

class AudioSystem;

// The World's mix: groups Master -> Music, FX, Voices, exposed decibel parameters and snapshots with timed
// transitions. A parameter set by code holds until code changes it, except "Master", which the next snapshot
// transition takes back to the snapshot's value; the group parameters apply on top of the snapshot's own
// attenuation of their group. Owned by the AudioSystem, which updates it at the audio stage every frame.
class AudioMixer {
public:
    AudioMixer();
    // The mixer of the current World.
    static AudioMixer& Current();

    // Exposed parameters: "Master", "VolumenMusica" (Music), "VolumenFX" (FX), "VolumenVoces" (Voices). Values are
    // clamped to [kSilentDecibels, kMaxDecibels]; an unknown name or a value that is not a number changes nothing
    // and returns false.
    bool SetFloat(std::string_view name, float dB);
    bool GetFloat(std::string_view name, float& dB) const;

    // Blends every group from where it is now to `snapshot` ("Jugando", "Muerto") over `seconds` of real time;
    // 0 or less jumps there at once. False for an unknown snapshot.
    bool TransitionTo(std::string_view snapshot, float seconds);
    // The snapshot last transitioned to.
    std::string_view snapshot() const;
    bool transitioning() const { return elapsed_ < duration_; }

    // Linear gain of `group` after its parents (the product along the chain); an unknown group is Master.
    float groupGain(std::string_view group) const;
    // Master, Music, FX or Voices.
    static bool HasGroup(std::string_view group);
    // Hz: the cutoff of the low-pass that the voices of `group` go through, the lowest along the chain;
    // kNoLowPassHz when they go through none.
    float lowPassHz(std::string_view group) const;

    // Engine side: advances a transition by `realSeconds` and writes every group's gain into `audio`.
    void Update(double realSeconds, AudioSystem& audio);

    // -80 dB and below is silence: exactly 0.
    static float DecibelsToLinear(float dB);
    static float LinearToDecibels(float linear);

    static constexpr float kSilentDecibels = -80;
    static constexpr float kMaxDecibels = 20;
    static constexpr float kNoLowPassHz = 22000;

    static constexpr int kGroupCount = 4;  // Master, Music, FX, Voices

private:
    struct Mix {
        std::array<float, kGroupCount> decibels{};  // the snapshot's attenuation of each group
        std::array<float, kGroupCount> lowPassHz{kNoLowPassHz, kNoLowPassHz, kNoLowPassHz, kNoLowPassHz};
    };
    static int GroupIndex(std::string_view group);
    void Blend(float t);

    Mix current_;                            // Master's entry is the "Master" parameter
    Mix from_;                               // where the running transition began
    int target_ = 0;                         // snapshot index
    std::array<float, kGroupCount> codeDecibels_{};  // the group parameters; Master's entry is unused
    bool masterHeld_ = false;  // "Master" set by code during the running transition: it sits that one out
    double duration_ = 0, elapsed_ = 0;  // seconds of the running transition; elapsed_ >= duration_ when none
};

}  // namespace platform
