#pragma once
#include <string>

#include "platform/core/Types.h"
#include "platform/render/Material.h"

namespace platform {
class GameObject;
}

namespace game {

// Effects that the enemies share: a burst of sparks with a flash of light, played each time its object is switched
// on, and the glowing material their accents and shots use.
class EnemyEffects {
public:
    // A switched-off burst under `parent`: `count` sparks of `color` over about `radius` units, and a point light.
    static platform::GameObject& Burst(const std::string& name, platform::GameObject& parent, platform::Color color,
                                       int count, float radius);
    // An unlit glow that reads through the fog.
    static platform::MaterialPtr Glow(const char* name, platform::Color color);
};

}  // namespace game
