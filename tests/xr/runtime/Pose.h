/*
 * Does quaternion and rigid pose arithmetic directly on the OpenXR structs. Compose chains two
 * poses and Invert reverses one, so Compose(Invert(base), x) expresses x in base's frame. Both
 * take the conjugate as the inverse rotation, which holds only for unit quaternions; PoseValid and
 * Normalized are there to establish that.
 */
#pragma once

#include <openxr/openxr.h>

#include <cmath>

namespace testxr {

inline XrQuaternionf Multiply(const XrQuaternionf& a, const XrQuaternionf& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

inline XrQuaternionf Conjugate(const XrQuaternionf& q) { return {-q.x, -q.y, -q.z, q.w}; }

// Computes q * v * conj(q) with v as a quaternion whose w is 0. A q of another length would also
// scale v.
inline XrVector3f Rotate(const XrQuaternionf& q, const XrVector3f& v) {
    const XrQuaternionf p{v.x, v.y, v.z, 0.0f};
    const XrQuaternionf r = Multiply(Multiply(q, p), Conjugate(q));
    return {r.x, r.y, r.z};
}

inline XrVector3f Add(const XrVector3f& a, const XrVector3f& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline XrVector3f Sub(const XrVector3f& a, const XrVector3f& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

inline XrPosef Identity() { return {{0, 0, 0, 1}, {0, 0, 0}}; }

// (a * b): b expressed in a's frame, mapped to a's parent frame.
inline XrPosef Compose(const XrPosef& a, const XrPosef& b) {
    return {Multiply(a.orientation, b.orientation), Add(a.position, Rotate(a.orientation, b.position))};
}

// The position is turned back and then negated: with no rotation, (1, 2, 3) becomes (-1, -2, -3).
inline XrPosef Invert(const XrPosef& a) {
    const XrQuaternionf inv = Conjugate(a.orientation);
    const XrVector3f p = Rotate(inv, a.position);
    return {inv, {-p.x, -p.y, -p.z}};
}

// A zero quaternion has no direction, so it becomes the identity instead of dividing by zero.
inline XrQuaternionf Normalized(const XrQuaternionf& q) {
    const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (n <= 0.0f) return {0, 0, 0, 1};
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

// A pose the app gives must hold a unit quaternion (within the tolerance runtimes use) and finite numbers.
inline bool PoseValid(const XrPosef& p) {
    const auto& q = p.orientation;
    const float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    const bool finite = std::isfinite(p.position.x) && std::isfinite(p.position.y) && std::isfinite(p.position.z) &&
                        std::isfinite(n);
    // The tolerance is on the squared length, so a length of 1.004 passes (1.008) and 1.01 fails
    // (1.0201).
    return finite && std::fabs(n - 1.0f) < 0.01f;
}

}  // namespace testxr
