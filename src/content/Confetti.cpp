#include "content/Confetti.h"

#include <cstdint>
#include <string>

#include "content/SceneBuilder.h"
#include "platform/core/GameObject.h"
#include "platform/render/ParticleSystem.h"

namespace game {

void Confetti::Dress(platform::GameObject& confeti) {
    // One emitter per colour, since an emitter has a single start colour.
    const platform::Color colores[] = {{0.1f, 0.9f, 1, 1}, {1, 0.2f, 0.7f, 1}, {1, 0.85f, 0.1f, 1}, {0.4f, 1, 0.3f, 1}};
    std::uint32_t seed = 1;
    for (const platform::Color& color : colores) {
        auto& ps = SceneBuilder::Node("Confeti" + std::to_string(seed), confeti).AddComponent<platform::ParticleSystem>();
        ps.startColor = color;
        ps.randomSeed = seed++;
        ps.startLifetime = 6;  // seconds: long enough to fall from the ceiling to the floor
        ps.startSpeed = 0.6f;
        ps.startSize = 0.09f;
        ps.gravityModifier = 0.05f;
        ps.shapeAngle = 180;
        ps.shapeRadius = 4;
        ps.emissionRate = 40;
        ps.maxParticles = 300;
        ps.fadeOut = false;
    }
}

}  // namespace game
