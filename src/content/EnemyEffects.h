#pragma once
#include <string>

#include "content/SoundEffect.h"
#include "platform/core/Types.h"
#include "platform/render/Material.h"

namespace platform {
class AudioSource;
class GameObject;
class ParticleSystem;
}  // namespace platform

namespace game {

// Effects that the enemies share: a burst of sparks with a flash of light, played each time its object is switched
// on, the glowing material their accents and shots use, sparks and their sounds.
class EnemyEffects {
public:
    // A switched-off burst under `parent`: `count` sparks of `color` over about `radius` units, and a point light.
    static platform::GameObject& Burst(const std::string& name, platform::GameObject& parent, platform::Color color,
                                       int count, float radius);
    // An unlit glow that reads through the fog.
    static platform::MaterialPtr Glow(const char* name, platform::Color color);
    // One burst of `count` sparks leaving within `cone` degrees, each living `life` seconds; not played on its own.
    static platform::ParticleSystem& Sparks(platform::GameObject& go, platform::Color color, int count, float speed,
                                            float life, float size, float cone);
    // A spatial effects source on `go` playing `effect`, synthesised once per process and shared.
    static platform::AudioSource& Sound(platform::GameObject& go, SoundEffect effect, float volume, float pitch = 1);
};

}  // namespace game
