/*
 * Converts between Euler angles, axes, directions and quaternions, and blends or compares
 * rotations. Degrees are turned into radians on the way in and back on the way out. Degenerate
 * directions and axes give the identity, and inputs to asin and acos are clamped because rounding
 * past 1 would yield NaN.
 */
#include "platform/core/Quaternions.h"

#include <cmath>

#include "platform/core/Mathf.h"

namespace platform {
namespace {
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    // fmod keeps the sign, so -90 stays -90 and becomes 270 here.
    if (d < 0) d += 360.0f;
    // A tiny negative plus 360 can round to exactly 360, which must read as 0.
    if (d >= 360.0f) d -= 360.0f;
    return d;
}
}  // namespace

Quaternion Quaternions::Euler(const Vector3& e) {
    Quaternion qx = glm::angleAxis(e.x * Mathf::Deg2Rad, Vector3(1, 0, 0));
    Quaternion qy = glm::angleAxis(e.y * Mathf::Deg2Rad, Vector3(0, 1, 0));
    Quaternion qz = glm::angleAxis(e.z * Mathf::Deg2Rad, Vector3(0, 0, 1));
    // The rightmost factor acts first: z, then x, then y.
    return glm::normalize(qy * qx * qz);
}

Vector3 Quaternions::ToEuler(const Quaternion& q) {
    Vector3 f = q * Vector3(0, 0, 1);
    Vector3 r = q * Vector3(1, 0, 0);
    Vector3 u = q * Vector3(0, 1, 0);
    // For R = Ry * Rx * Rz, the turned +z axis has y = -sin(x). asin keeps pitch within 90 degrees
    // of level, so Euler(100, 0, 0) reads back as about (80, 180, 180).
    float sx = Mathf::Clamp(-f.y, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(f.x, f.z);
        // Both terms carry the same positive cos(x) factor, which atan2 cancels.
        z = std::atan2(r.y, u.y);
    } else {
        // Looking straight up or down: roll and yaw share an axis, so all of it goes to yaw.
        z = 0;
        // Pitch 90, yaw 30, roll 10 comes back as about (90, 20, 0), the same rotation.
        y = std::atan2(-r.z, r.x);
    }
    return {Wrap360(x * Mathf::Rad2Deg), Wrap360(y * Mathf::Rad2Deg), Wrap360(z * Mathf::Rad2Deg)};
}

Quaternion Quaternions::AngleAxis(float degrees, const Vector3& axis) {
    float len = glm::length(axis);
    if (len < 1e-9f) return Identity();
    return glm::angleAxis(degrees * Mathf::Deg2Rad, axis / len);
}

Quaternion Quaternions::LookRotation(const Vector3& forward, const Vector3& up) {
    float len = glm::length(forward);
    if (len < 1e-9f) return Identity();
    Vector3 f = forward / len;
    Vector3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Up and forward are parallel: pick any perpendicular right.
        r = glm::cross(std::fabs(f.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0), f);
    }
    r = glm::normalize(r);
    // Recomputed from f and r, so the three axes are perpendicular even when `up` was not.
    Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

Quaternion Quaternions::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Mathf::Clamp01(t);
    // q and -q are the same rotation; flipping b takes the shorter arc and keeps the blend from
    // passing through zero.
    Quaternion bb = glm::dot(a, b) < 0 ? -b : b;
    Quaternion q(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t, a.z + (bb.z - a.z) * t);
    return glm::normalize(q);
}

Quaternion Quaternions::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return glm::normalize(glm::slerp(a, b, Mathf::Clamp01(t)));
}

float Quaternions::Angle(const Quaternion& a, const Quaternion& b) {
    // The dot product is the cosine of half the angle, so 0.7071 gives 90 degrees.
    float d = std::fabs(glm::dot(a, b));
    return 2.0f * std::acos(Mathf::Clamp(d, 0.0f, 1.0f)) * Mathf::Rad2Deg;
}

}  // namespace platform
