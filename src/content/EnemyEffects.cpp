/*
 * Configures the particle, light, material and audio pieces that enemy models are put together
 * from. Burst creates its own switched-off child object, while Sparks and Sound add a component to
 * an object the caller already has. Each returns what it made, so the caller can store it or
 * adjust it further.
 */
#include "content/EnemyEffects.h"

#include <array>
#include <memory>
#include <mutex>

#include "content/SceneBuilder.h"
#include "content/Soundtrack.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"

namespace game {

using platform::GameObject;

// Size, speed and light all follow from `radius`. For 2.2, sparks start at about 5.9 units per
// second and 0.126 across, and the light reaches 8.8.
GameObject& EnemyEffects::Burst(const std::string& name, GameObject& parent, platform::Color color, int count,
                                float radius) {
    GameObject& burst = SceneBuilder::Hidden(SceneBuilder::Node(name, parent));
    auto& sparks = burst.AddComponent<platform::ParticleSystem>();
    sparks.loop = false;
    sparks.duration = 1;
    // No steady emission: the whole `count` leaves at time 0, and maxParticles is just enough to
    // hold it.
    sparks.emissionRate = 0;
    sparks.bursts = {{0, count}};
    sparks.maxParticles = count;
    sparks.startLifetime = 0.6f;
    // Spread so the sparks reach about `radius` before they fade.
    sparks.startSpeed = radius / 0.6f * 1.6f;
    sparks.startSize = 0.06f + 0.03f * radius;
    sparks.endSizeMultiplier = 0.2f;
    // A half-angle of 180 degrees opens the cone to every direction.
    sparks.shapeAngle = 180;
    sparks.shapeRadius = 0.1f * radius;
    sparks.gravityModifier = 0.3f;
    sparks.startColor = color;
    // On the same object as the sparks, so the flash goes on and off with them.
    auto& flash = burst.AddComponent<platform::Light>();
    flash.type = platform::Light::Type::Point;
    flash.color = color;
    flash.intensity = 2;
    flash.range = 4 * radius;
    return burst;
}

// Makes a new material on each call, so changing one glow does not recolour another.
platform::MaterialPtr EnemyEffects::Glow(const char* name, platform::Color color) {
    auto m = std::make_shared<platform::Material>(name, "Unlit");
    m->SetColor("_Color", color);
    m->SetColor("_EmissionColor", color);
    return m;
}

// Ignoring gravity, a spark travels about `speed` times `life`: 4 for 0.5 seconds gives 2 units.
platform::ParticleSystem& EnemyEffects::Sparks(GameObject& go, platform::Color color, int count, float speed, float life,
                                               float size, float cone) {
    auto& p = go.AddComponent<platform::ParticleSystem>();
    p.loop = false;
    p.duration = life;
    p.emissionRate = 0;
    p.bursts = {{0, count}};
    p.maxParticles = count;
    p.startLifetime = life;
    p.startSpeed = speed;
    p.startSize = size;
    p.endSizeMultiplier = 0.3f;
    p.shapeAngle = cone;
    p.startColor = color;
    return p;
}

platform::AudioSource& EnemyEffects::Sound(GameObject& go, SoundEffect effect, float volume, float pitch) {
    static std::array<std::shared_ptr<const platform::AudioClip>, kSoundEffectCount> clips;
    static std::array<std::once_flag, kSoundEffectCount> made;
    const auto i = static_cast<std::size_t>(effect);
    // One flag per effect: callers wanting the same clip wait for the first to render it, while
    // other effects are not held up. If rendering throws, the flag stays unset and the next call
    // tries again.
    std::call_once(made[i], [&] { clips[i] = Soundtrack::RenderEffect(effect); });
    const auto& clip = clips[i];
    auto& source = go.AddComponent<platform::AudioSource>();
    source.clip = clip;
    source.volume = volume;
    source.pitch = pitch;
    source.spatialBlend = 1;
    source.outputGroup = "FX";
    return source;
}

}  // namespace game
