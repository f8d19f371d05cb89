#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Types.h"
#include "platform/render/Material.h"
#include "platform/render/RenderComponent.h"

namespace platform {

// Point particles from a fixed pool, emitted in bursts and at a steady rate, simulated in game time at the
// late-update stage (after the frame's movement, so they leave from where the emitter ended up; paused time
// freezes them). Drawn as camera-facing soft discs.
class ParticleSystem final : public ComponentOf<ParticleSystem, RenderComponent> {
public:
    struct Burst {
        float time = 0;  // seconds into the cycle
        int count = 10;
    };
    struct Particle {
        Vector3 position;  // world space, or the object's space when !worldSpace
        Vector3 velocity;  // units per second, same space
        float age;         // seconds
        float lifetime;    // seconds
        float size;        // world units across
        Color color;
    };

    float duration = 5;  // seconds of one emission cycle
    bool loop = true;
    bool playOnAwake = true;  // plays whenever the component becomes enabled and active
    float startLifetime = 1;  // seconds
    float startSpeed = 5;     // units per second
    float startSize = 0.1f;   // world units
    Color startColor = Color::White();
    bool fadeOut = true;          // alpha falls to zero over each particle's life
    float endSizeMultiplier = 1;  // size at the end of life relative to the start
    float gravityModifier = 0;    // multiples of 9.81 units/s² downward
    float emissionRate = 10;      // particles per second while emitting
    std::vector<Burst> bursts;
    int maxParticles = 1000;       // scaled down by QualitySettings::particleBudget()
    float shapeAngle = 25;         // half-angle of the emission cone around forward, degrees; 180 = every way
    float shapeRadius = 0;         // particles start inside a sphere of this radius around the origin
    bool worldSpace = true;        // false: particles move with the object
    std::uint32_t randomSeed = 1;  // every Play starts the same random sequence
    MaterialPtr material;          // null: additive white

    void Play();
    // Sizes the particle storage for maxParticles now, as a copy does, so that the first play allocates nothing.
    void Reserve();
    // Ends emission; living particles fade out unless `clear`.
    void Stop(bool clear = false);
    void Clear();
    void Emit(int count);
    // Advances emission and every particle by `seconds` of game time; LateUpdate calls it with the frame's delta.
    void Simulate(float seconds);

    // From Play until Stop, or until the last particle of a finished non-looping run dies.
    bool isPlaying() const { return runtime_.playing; }
    bool isEmitting() const { return runtime_.emitting; }
    int particleCount() const { return runtime_.count; }
    // Particles that may live at once under the current quality level.
    int capacity() const;
    const Particle* particles() const { return runtime_.pool.data(); }

    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;
    // A copy has room for `maxParticles` from the start, so its first play allocates nothing.
    Component* CloneRaw() const override;

private:
    // State that Instantiate does not copy: a copy starts stopped and empty.
    struct Runtime {
        std::vector<Particle> pool;  // grows only when capacity rises; the first `count` are alive
        int count = 0;
        float cycleTime = 0;  // seconds into the current cycle
        float rateCarry = 0;  // fraction of a particle owed by the emission rate
        std::uint32_t rng = 1;
        bool playing = false;
        bool emitting = false;
        Runtime() = default;
        Runtime(const Runtime&) {}
        Runtime& operator=(const Runtime&) { return *this; }
    };

    void FireBursts(float from, float to);
    void Spawn();
    float Random01();

    Runtime runtime_;
};

}  // namespace platform
