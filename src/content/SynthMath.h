#pragma once
#include <algorithm>
#include <bit>
#include <cstdint>

namespace game {

// Built from + and × only: libm may round differently from machine to machine, these give the same bits everywhere.
class SynthMath {
public:
    // Largest integer not above x, for |x| < 2^31 (inline, where std::floor may be a library call).
    static float Floor(float x) {
        const float t = static_cast<float>(static_cast<std::int32_t>(x));
        return t > x ? t - 1.0f : t;
    }

    // sin(2π·cycles); accurate to about 4e-6.
    static float Sine(float cycles) {
        float x = cycles - Floor(cycles);
        if (x > 0.5f) x -= 1.0f;
        if (x > 0.25f) {
            x = 0.5f - x;
        } else if (x < -0.25f) {
            x = -0.5f - x;
        }
        const float y = x * 6.28318530718f;
        const float y2 = y * y;
        return y *
               (1.0f + y2 * (-1.0f / 6.0f + y2 * (1.0f / 120.0f + y2 * (-1.0f / 5040.0f + y2 * (1.0f / 362880.0f)))));
    }

    // 2^x; relative error below 3e-6.
    static float Exp2(float x) {
        x = std::clamp(x, -126.0f, 126.0f);
        const float whole = Floor(x);
        const float t = (x - whole) * 0.693147180560f;
        const float p =
            1.0f + t * (1.0f + t * (0.5f + t * (1.0f / 6.0f + t * (1.0f / 24.0f +
                                                                   t * (1.0f / 120.0f +
                                                                        t * (1.0f / 720.0f + t * (1.0f / 5040.0f)))))));
        return p * std::bit_cast<float>(static_cast<std::uint32_t>(static_cast<std::int32_t>(whole) + 127) << 23);
    }

    // Equal temperament, A4 (MIDI 69) = 440 Hz.
    static float MidiToHz(float note) { return 440.0f * Exp2((note - 69.0f) / 12.0f); }

    // Odd, monotonic, reaches ±1 at ±3 and stays there; close to x for small x.
    static float SoftClip(float x) {
        x = std::clamp(x, -3.0f, 3.0f);
        const float x2 = x * x;
        return x * (27.0f + x2) / (27.0f + 9.0f * x2);
    }

    // tan(π·x) for x in [0, 0.49]: the bilinear pre-warp of a cutoff given as a fraction of the sample rate.
    static float TanPi(float x) {
        x = std::clamp(x, 0.0f, 0.49f);
        return Sine(0.5f * x) / Sine(0.5f * x + 0.25f);
    }

    // Per-sample factor that takes a level down by 60 dB in `seconds`.
    static float DecayFactor(float seconds, float sampleRate) {
        const float frames = std::max(1.0f, seconds * sampleRate);
        return Exp2(-9.96578428f / frames);
    }
};

}  // namespace game
