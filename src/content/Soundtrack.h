#pragma once
#include "flow/PlayerVR.h"
#include <memory>

#include "content/Composition.h"
#include "content/SoundEffect.h"
#include "content/TrackRenderer.h"
#include "content/VoiceLine.h"

namespace platform {
class AudioClip;
}

namespace game {

// All music and sound, the same bits on every machine; a level track costs over a second of CPU: render off-thread.
class Soundtrack {
public:
    static constexpr int kLevels = PlayerVR::cantidadMaximaNiveles;
    static constexpr int kSampleRate = 44100;  // every clip; peaks at -1 dBFS
    static constexpr int kMusicChannels = 2;   // stereo, gently panned
    static constexpr int kEffectChannels = 1;  // effects and voices: mono, so the engine can place them in 3D
    // Music is numbered: the menu loop, then levels 1..kLevels.
    static constexpr int kMenuTrack = 0;

    // Seconds, known without rendering; equal to the rendered clip's length(). Level 1..kLevels.
    static float LevelLengthSeconds(int level);
    static float MenuLoopLengthSeconds();
    // Tempo, key, sections and notes of a level's track.
    static Composition LevelComposition(int level);
    // Of the menu loop or a level. Throws std::out_of_range for any other track.
    static Composition TrackComposition(int track);

    // A piece played into a clip named after it; null if the render was cancelled.
    static std::shared_ptr<platform::AudioClip> Render(const Composition& composition,
                                                       const TrackRenderer::Settings& settings = {});

    static std::shared_ptr<platform::AudioClip> RenderLevel(int level, const TrackRenderer::Settings& settings = {});
    // Seconds [fromSeconds, fromSeconds + seconds) of a level's track as heard in it, faded in and out.
    static std::shared_ptr<platform::AudioClip> RenderLevelExcerpt(int level, float fromSeconds, float seconds);
    // A taste of the level for the level select: its first drop.
    static std::shared_ptr<platform::AudioClip> RenderLevelPreview(int level, float seconds = 12.0f);
    // Plays looped without a seam.
    static std::shared_ptr<platform::AudioClip> RenderMenuLoop(const TrackRenderer::Settings& settings = {});
    static std::shared_ptr<platform::AudioClip> RenderEffect(SoundEffect effect);
    static std::shared_ptr<platform::AudioClip> RenderVoice(VoiceLine line);
};

}  // namespace game
