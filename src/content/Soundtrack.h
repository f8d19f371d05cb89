#pragma once
#include <atomic>
#include <memory>

#include "content/Composition.h"
#include "content/SoundEffect.h"
#include "content/VoiceLine.h"

namespace platform {
class AudioClip;
}

namespace game {

// All music and sound, the same bits on every machine; a level track costs over a second of CPU: render off-thread.
class Soundtrack {
public:
    static constexpr int kLevels = 30;
    static constexpr int kSampleRate = 44100;  // every clip; peaks at -1 dBFS
    static constexpr int kMusicChannels = 2;   // stereo, gently panned
    static constexpr int kEffectChannels = 1;  // effects and voices: mono, so the engine can place them in 3D

    // Seconds, known without rendering; equal to the rendered clip's length(). Level 1..kLevels.
    static float LevelLengthSeconds(int level);
    static float MenuLoopLengthSeconds();
    // Tempo, key, sections and notes of a level's track.
    static Composition LevelComposition(int level);

    // Null if `cancel` turned true while rendering.
    static std::shared_ptr<platform::AudioClip> RenderLevel(int level, const std::atomic<bool>* cancel = nullptr);
    // Seconds [fromSeconds, fromSeconds + seconds) of a level's track as heard in it, faded in and out.
    static std::shared_ptr<platform::AudioClip> RenderLevelExcerpt(int level, float fromSeconds, float seconds);
    // A taste of the level for the level select: its first drop.
    static std::shared_ptr<platform::AudioClip> RenderLevelPreview(int level, float seconds = 12.0f);
    // Plays looped without a seam.
    static std::shared_ptr<platform::AudioClip> RenderMenuLoop(const std::atomic<bool>* cancel = nullptr);
    static std::shared_ptr<platform::AudioClip> RenderEffect(SoundEffect effect);
    static std::shared_ptr<platform::AudioClip> RenderVoice(VoiceLine line);
};

}  // namespace game
