/*
 * Runs a particle emitter on a fixed pool whose first count slots are alive. Play resets the cycle
 * and sizes the pool; LateUpdate then calls Simulate, which moves and retires particles before it
 * emits new ones, so a newcomer first moves in the next step. Rate emission, bursts and Emit all
 * go through Spawn, which ignores requests once the pool is full. Disabling clears everything.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderRegistry.h"

namespace platform {

int ParticleSystem::capacity() const {
    // At least one particle is allowed, even when maxParticles or the budget is zero.
    return std::max(
        1, static_cast<int>(static_cast<float>(std::max(0, maxParticles)) * QualitySettings::particleBudget()));
}

Component* ParticleSystem::CloneRaw() const {
    auto* copy = new ParticleSystem(*this);
    copy->Reserve();
    return copy;
}

// Takes the memory up front, so growing the pool to maxParticles later does not reallocate.
void ParticleSystem::Reserve() { runtime_.pool.reserve(static_cast<std::size_t>(std::max(maxParticles, 0))); }

void ParticleSystem::Play() {
    Runtime& r = runtime_;
    // The generator in Random01 would stay at zero forever if seeded with zero. Reseeding here
    // makes each run draw the same sequence for the same seed.
    r.rng = randomSeed ? randomSeed : 1;
    r.cycleTime = 0;
    r.rateCarry = 0;
    r.playing = true;
    r.emitting = true;
    auto cap = static_cast<std::size_t>(capacity());
    if (r.pool.size() < cap) r.pool.resize(cap);
    // Bursts at the very start of the cycle leave now, not a frame late.
    FireBursts(-1, 0);
}

// Without clear, living particles remain, and Simulate keeps moving them until they expire.
void ParticleSystem::Stop(bool clear) {
    runtime_.emitting = false;
    runtime_.playing = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() { runtime_.count = 0; }

void ParticleSystem::Emit(int count) {
    auto cap = static_cast<std::size_t>(capacity());
    if (runtime_.pool.size() < cap) runtime_.pool.resize(cap);
    for (int i = 0; i < count; ++i) Spawn();
}

float ParticleSystem::Random01() {
    std::uint32_t& x = runtime_.rng;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    // Keeps the top 24 bits, which a float holds exactly, so the result lies in 0..1 and never
    // reaches 1.
    return static_cast<float>(x >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::Spawn() {
    Runtime& r = runtime_;
    // The pool can be smaller than the current capacity if the settings rose since it was sized,
    // so both limit the index.
    int cap = std::min(capacity(), static_cast<int>(r.pool.size()));
    if (r.count >= cap) return;
    // A direction inside the cone around +z: uniform in the cap's solid angle.
    float half = std::clamp(shapeAngle, 0.0f, 180.0f) * Mathf::Deg2Rad;
    float cosMin = std::cos(half);
    // Equal steps in z cover equal areas of a sphere, so a uniform z spreads directions evenly;
    // drawing the angle itself would crowd them near the axis. An angle of 0 gives z = 1, straight
    // ahead.
    float z = 1 - Random01() * (1 - cosMin);
    float phi = Random01() * 2 * Mathf::PI;
    float s = std::sqrt(std::max(0.0f, 1 - z * z));
    Vector3 dir(s * std::cos(phi), s * std::sin(phi), z);
    Vector3 offset(0);
    if (shapeRadius > 0) {
        Vector3 d(1);
        // Draws points in a cube until one falls inside the unit ball. The start value (1, 1, 1)
        // lies outside, so at least one draw happens; after eight misses the last point is pulled
        // onto the surface.
        for (int tries = 0; tries < 8 && glm::dot(d, d) > 1; ++tries)
            d = {Random01() * 2 - 1, Random01() * 2 - 1, Random01() * 2 - 1};
        offset = (glm::dot(d, d) > 1 ? glm::normalize(d) : d) * shapeRadius;
    }
    Particle& p = r.pool[static_cast<std::size_t>(r.count++)];
    if (worldSpace) {
        const Transform& t = transform();
        Quaternion q = t.rotation();
        p.position = t.position() + q * offset;
        p.velocity = q * dir * startSpeed;
    } else {
        p.position = offset;
        p.velocity = dir * startSpeed;
    }
    p.age = 0;
    // The floor keeps the division by lifetime in Simulate away from zero.
    p.lifetime = std::max(1e-3f, startLifetime);
    p.size = startSize;
    p.color = startColor;
}

// Excludes from and includes to, so adjoining steps fire a burst once; a start of -1 lets time 0
// in.
void ParticleSystem::FireBursts(float from, float to) {
    for (const Burst& b : bursts)
        if (b.time > from && b.time <= to)
            for (int i = 0; i < b.count; ++i) Spawn();
}

void ParticleSystem::Simulate(float seconds) {
    Runtime& r = runtime_;
    if (seconds <= 0) return;
    Vector3 gravity(0, -9.81f * gravityModifier * seconds, 0);
    // Local particles turn with the object, so gravity is rotated into its space to keep pulling
    // down in the world.
    if (!worldSpace && gravityModifier != 0) gravity = glm::inverse(transform().rotation()) * gravity;
    for (int i = 0; i < r.count;) {
        Particle& p = r.pool[static_cast<std::size_t>(i)];
        p.age += seconds;
        if (p.age >= p.lifetime) {
            // Fills the gap with the last living particle and does not advance i, so the moved one
            // is still updated in this step. Pool order is not kept.
            p = r.pool[static_cast<std::size_t>(--r.count)];
            continue;
        }
        p.velocity += gravity;
        p.position += p.velocity * seconds;
        float f = p.age / p.lifetime;
        p.size = startSize * (1 + (endSizeMultiplier - 1) * f);
        p.color = startColor;
        if (fadeOut) p.color.a *= 1 - f;
        ++i;
    }
    if (!r.emitting) {
        if (r.count == 0) r.playing = false;
        return;
    }
    float from = r.cycleTime;
    float to = from + seconds;
    float cycle = std::max(1e-3f, duration);
    // Carries the fraction over between steps: 10 per second at 0.016 s adds 0.16 a step, so the
    // seventh step reaches 1.12, emits one and keeps 0.12.
    r.rateCarry += std::max(0.0f, emissionRate) * seconds;
    auto n = static_cast<int>(r.rateCarry);
    r.rateCarry -= static_cast<float>(n);
    for (int i = 0; i < n; ++i) Spawn();
    if (to < cycle) {
        FireBursts(from, to);
        r.cycleTime = to;
        return;
    }
    FireBursts(from, cycle);
    if (!loop) {
        r.emitting = false;  // still playing until the last particle dies
        r.cycleTime = cycle;
        return;
    }
    // Wraps the leftover time into the next cycle. With duration 2, a step from 1.9 to 2.2 fires
    // the bursts up to 2, then those from 0 to 0.2.
    r.cycleTime = std::fmod(to - cycle, cycle);
    FireBursts(-1, r.cycleTime);
}

void ParticleSystem::LateUpdate() { Simulate(Time::deltaTime()); }

void ParticleSystem::OnEnable() {
    RenderRegistry::Of(world()).Add(*this);
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    RenderRegistry::Of(world()).Remove(*this);
    Stop(true);
}

}  // namespace platform
