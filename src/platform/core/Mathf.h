#pragma once
#include "platform/core/Types.h"

namespace platform {

// Scalar and vector helpers with the game's conventions: Lerp clamps its factor, rounding goes half to even.
class Mathf {
public:
    static constexpr float PI = 3.14159265358979f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;

    static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    static float InverseLerp(float a, float b, float v);
    static Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Clamp01(t); }
    static Color Lerp(const Color& a, const Color& b, float t);
    static float MoveTowards(float current, float target, float maxDelta);
    static float Abs(float v) { return v < 0 ? -v : v; }
    static float Sign(float v) { return v >= 0 ? 1.0f : -1.0f; }
    // Nearest integer; a half goes to the even neighbour (2.5 -> 2, 3.5 -> 4).
    static int RoundToInt(float v);
    static float Repeat(float t, float length);
    static float PingPong(float t, float length);
    // Shortest signed difference between two angles in degrees, in (-180, 180].
    static float DeltaAngle(float current, float target);
    // Blends angles in degrees along the shorter way round; t clamped to [0, 1].
    static float LerpAngle(float a, float b, float t);
    // The sRGB transfer of a linear value (x^(1/2.4) curve with its linear toe); negative values give 0.
    static float LinearToGammaSpace(float value);
    static bool Approximately(float a, float b);
    static float SmoothStep(float from, float to, float t);
};

}  // namespace platform
