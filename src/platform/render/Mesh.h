#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Types.h"
#include "platform/render/Bounds.h"

namespace platform {

class Mesh;
using MeshPtr = std::shared_ptr<const Mesh>;

// Triangles with per-vertex normals and texture coordinates, in the object's local space.
// Front faces wind clockwise as seen from the front, so cross(b - a, c - a) points out of the surface.
class Mesh {
public:
    explicit Mesh(std::string name = "Mesh");
    // A copy is a new mesh: it gets its own id, so the renderer uploads it separately.
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);

    std::string name;
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;        // one per position, unit length
    std::vector<Vector2> uvs;            // one per position, or empty
    std::vector<std::uint32_t> indices;  // three per triangle

    // Call after editing the arrays: refreshes the bounds and tells the renderer to upload again.
    void MarkModified();
    void RecalculateNormals();

    const Bounds& bounds() const { return bounds_; }
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
    // Unique for the life of the process; never reused by another mesh.
    std::uint64_t id() const { return id_; }
    // Bumped by MarkModified.
    std::uint32_t version() const { return version_; }

    // Shared primitives, built once. Sizes follow the usual engine conventions:
    static MeshPtr Cube();      // 1 x 1 x 1, centred
    static MeshPtr Sphere();    // diameter 1, centred
    static MeshPtr Cylinder();  // diameter 1, height 2 along y, centred
    static MeshPtr Capsule();   // diameter 1, height 2 along y (hemispheres included), centred
    static MeshPtr Plane();     // 10 x 10 in x and z at y = 0, facing +y: a floor tile
    static MeshPtr Quad();      // 1 x 1 in x and y at z = 0, facing -z: seen by a camera looking along +z
    static MeshPtr Torus();     // around y in the xz plane: ring radius 0.4, tube radius 0.1
    static MeshPtr Cone();      // base diameter 1 at y = -0.5, apex at y = +0.5

private:
    Bounds bounds_;
    std::uint64_t id_;
    std::uint32_t version_ = 1;
};

}  // namespace platform
