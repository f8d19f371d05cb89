#pragma once
#include "platform/core/Types.h"

namespace platform {

// Rotations for a left-handed world (+x right, +y up, +z forward). Euler angles are degrees applied z, then x,
// then y (R = Ry * Rx * Rz); positive y turns +z towards +x, positive x pitches +z down.
class Quaternions {
public:
    static Quaternion Euler(const Vector3& degrees);
    static Quaternion Euler(float x, float y, float z) { return Euler(Vector3(x, y, z)); }
    // Each angle in [0, 360).
    static Vector3 ToEuler(const Quaternion& q);
    static Quaternion AngleAxis(float degrees, const Vector3& axis);
    // Rotation whose +z looks along `forward` with +y as close to `up` as possible.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3(0, 1, 0));
    // Normalised linear blend with the factor clamped to [0, 1], along the shorter arc.
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    // Angle between two rotations in degrees.
    static float Angle(const Quaternion& a, const Quaternion& b);
    static Quaternion Identity() { return Quaternion(1, 0, 0, 0); }
};

}  // namespace platform
