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

// The game's music and sounds, synthesised on request: the same clip for the same request on every run and
// machine. Music is stereo, effects and voices are mono (the engine places them in space); all at kSampleRate,
// peaking at -1 dBFS. Rendering costs CPU time (about a second per level track in an optimised build): call the
// music renders off the main thread, e.g. through SoundtrackRenderer.
class Soundtrack {
public:
    static constexpr int kLevels = 30;
    static constexpr int kSampleRate = 44100;
    static constexpr int kMusicChannels = 2;
    static constexpr int kEffectChannels = 1;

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
