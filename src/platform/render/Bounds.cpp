/*
 * Tests, grows and transforms axis-aligned boxes; points on a face count as inside.
 */
#include "platform/render/Bounds.h"

#include <cmath>

namespace platform {

bool Bounds::Contains(const Vector3& p) const {
    Vector3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

void Bounds::Encapsulate(const Vector3& p) { *this = FromMinMax(glm::min(min(), p), glm::max(max(), p)); }

Bounds Bounds::Transformed(const Matrix4& m) const {
    Vector3 c = Vector3(m * Vector4(center, 1));
    Vector3 e;
    // Absolute values keep extents non-negative under rotation: a quarter turn about z takes (1,
    // 2, 3) to (2, 1, 3).
    for (int row = 0; row < 3; ++row)
        e[row] = std::fabs(m[0][row]) * extents.x + std::fabs(m[1][row]) * extents.y + std::fabs(m[2][row]) * extents.z;
    return {c, e};
}

}  // namespace platform
