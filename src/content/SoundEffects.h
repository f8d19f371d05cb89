#pragma once
#include <vector>

#include "content/Composition.h"
#include "content/SoundEffect.h"
#include "content/VoiceLine.h"

namespace game {

// One-shot effects (small compositions) and voice lines (formant voice in a room); mono, for placing in space.
class SoundEffects {
public:
    static constexpr int kSampleRate = 44100;

    static Composition EffectComposition(SoundEffect effect);
    // Peak-normalised mono samples.
    static std::vector<float> RenderEffect(SoundEffect effect);
    static std::vector<float> RenderVoice(VoiceLine line);
    // Clip names: the game's own names for the effects.
    static const char* NameOf(SoundEffect effect);
    static const char* NameOf(VoiceLine line);
};

}  // namespace game
