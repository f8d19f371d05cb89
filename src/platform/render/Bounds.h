#pragma once
#include "platform/core/Types.h"

namespace platform {

// An axis-aligned box: centre and half-size, in the space of whoever owns it.
struct Bounds {
    Vector3 center{0, 0, 0};
    Vector3 extents{0, 0, 0};  // half of the size along each axis, never negative

    static Bounds FromMinMax(const Vector3& min, const Vector3& max) {
        return {(min + max) * 0.5f, (max - min) * 0.5f};
    }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.0f; }
    bool Contains(const Vector3& p) const;
    void Encapsulate(const Vector3& p);
    // The box around this one after `m` (rotation, scale and translation); exact for the corners.
    Bounds Transformed(const Matrix4& m) const;
};

}  // namespace platform
