/*
 * Builds and maintains triangle meshes. The primitives append vertices through AddVertex and faces
 * through AddQuad, which leaves winding and collapsed triangles to AddTriangle; the round ones get
 * there by handing Revolve a profile. Finish then computes the bounds before the mesh is shared as
 * const. After any edit to the public arrays, MarkModified must run, or the bounds and version
 * stay stale.
 */
#include "platform/render/Mesh.h"

#include <atomic>
#include <cmath>

namespace platform {
namespace {

// Atomic, so meshes created on different threads still get different ids.
std::atomic<std::uint64_t> gNextMeshId{1};
constexpr float kPi = 3.14159265358979f;

// A point of a profile revolved around +y: distance from the axis, height, outward normal in (r, y).
struct ProfilePoint {
    float r, y, nr, ny;
};

// Orients each triangle by its vertex normals, so callers may pass corners in either direction.
// The vertices and their normals must already be in the mesh.
void AddTriangle(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const Vector3 &pa = m.positions[a], &pb = m.positions[b], &pc = m.positions[c];
    Vector3 face = glm::cross(pb - pa, pc - pa);
    // The squared cross product is four times the squared area, so this drops slivers with
    // practically no surface, whose direction would be meaningless.
    if (glm::dot(face, face) < 1e-14f) return;  // collapsed at a pole or a hard edge
    Vector3 n = m.normals[a] + m.normals[b] + m.normals[c];
    // If the face points against the summed normals, swapping two corners turns it round.
    if (glm::dot(face, n) < 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

// Splits along the a-c diagonal, so the corners must follow the outline in order; either direction
// will do.
void AddQuad(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    AddTriangle(m, a, b, c);
    AddTriangle(m, a, c, d);
}

std::uint32_t AddVertex(Mesh& m, const Vector3& p, const Vector3& n, const Vector2& uv) {
    m.positions.push_back(p);
    m.normals.push_back(glm::normalize(n));
    m.uvs.push_back(uv);
    return static_cast<std::uint32_t>(m.positions.size() - 1);
}

// Rows of the profile become rings of `segments` + 1 vertices (the seam is duplicated for the texture).
std::shared_ptr<Mesh> Revolve(const char* name, const std::vector<ProfilePoint>& profile, int segments) {
    auto m = std::make_shared<Mesh>(name);
    // The extra column repeats the first position with u = 1 instead of 0. Without it, the last
    // segment would run the texture backwards across its whole width.
    const int columns = segments + 1;
    for (std::size_t row = 0; row < profile.size(); ++row) {
        const ProfilePoint& p = profile[row];
        for (int s = 0; s < columns; ++s) {
            // The angle starts at +z and turns towards +x.
            float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            float sx = std::sin(a), cz = std::cos(a);
            AddVertex(*m, {p.r * sx, p.y, p.r * cz}, {p.nr * sx, p.ny, p.nr * cz},
                      {static_cast<float>(s) / static_cast<float>(segments),
                       1 - static_cast<float>(row) / static_cast<float>(profile.size() - 1)});
        }
    }
    // Joins each ring to the next. Where a ring has radius 0, one triangle of each quad collapses
    // and AddTriangle drops it, leaving a fan around the pole.
    for (std::size_t row = 0; row + 1 < profile.size(); ++row)
        for (int s = 0; s < segments; ++s) {
            auto i = static_cast<std::uint32_t>(row * columns + s);
            auto j = static_cast<std::uint32_t>((row + 1) * columns + s);
            AddQuad(*m, i, i + 1, j + 1, j);
        }
    return m;
}

// Appends steps + 1 profile points on a circle centred on the axis at height cy. The angle is
// measured from +y, so 0 is the top, pi / 2 the widest point and pi the bottom; sine and cosine
// double as the outward normal.
void Arc(std::vector<ProfilePoint>& out, float cy, float radius, float from, float to, int steps) {
    for (int i = 0; i <= steps; ++i) {
        float a = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
        out.push_back({radius * std::sin(a), cy + radius * std::cos(a), std::sin(a), std::cos(a)});
    }
}

// Filling the arrays directly leaves the bounds at their default, so each primitive passes through
// here before it is published as const.
MeshPtr Finish(std::shared_ptr<Mesh> m) {
    m->MarkModified();
    return m;
}

}  // namespace

Mesh::Mesh(std::string n) : name(std::move(n)), id_(gNextMeshId++) {}

Mesh::Mesh(const Mesh& o)
    : name(o.name),
      positions(o.positions),
      normals(o.normals),
      uvs(o.uvs),
      indices(o.indices),
      bounds_(o.bounds_),
      id_(gNextMeshId++) {}

// Unlike the copy constructor, assignment keeps this mesh's id and bumps its version, which marks
// the same mesh as having new contents. Assigning a mesh to itself changes nothing.
Mesh& Mesh::operator=(const Mesh& o) {
    if (this == &o) return *this;
    name = o.name;
    positions = o.positions;
    normals = o.normals;
    uvs = o.uvs;
    indices = o.indices;
    MarkModified();
    return *this;
}

void Mesh::MarkModified() {
    if (positions.empty()) {
        bounds_ = {};
    } else {
        // Starting from a real point, not from zero, keeps the origin out of the bounds of a mesh
        // that lies away from it.
        Vector3 lo = positions[0], hi = positions[0];
        for (const Vector3& p : positions) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        bounds_ = Bounds::FromMinMax(lo, hi);
    }
    ++version_;
}

void Mesh::RecalculateNormals() {
    // Also resizes the normals to match the positions, whatever was there before.
    normals.assign(positions.size(), Vector3(0));
    // Incomplete indices at the end are ignored. A vertex shared by several triangles sums their
    // faces and is shaded smoothly; hard edges need duplicated vertices.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const Vector3 &a = positions[indices[i]], &b = positions[indices[i + 1]], &c = positions[indices[i + 2]];
        Vector3 face = glm::cross(b - a, c - a);  // length weights by area
        for (int k = 0; k < 3; ++k) normals[indices[i + k]] += face;
    }
    for (Vector3& n : normals) {
        float len = glm::length(n);
        // A vertex with no usable face, unreferenced or with faces cancelling out, gets +y instead
        // of a division by zero.
        n = len > 1e-12f ? n / len : Vector3(0, 1, 0);
    }
    MarkModified();
}

MeshPtr Mesh::Cube() {
    // A function-local static is built on the first call, once even with several threads calling,
    // and each caller shares the same mesh.
    static const MeshPtr cube = [] {
        auto m = std::make_shared<Mesh>("Cube");
        const Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        for (int a = 0; a < 3; ++a)
            for (float sign : {1.0f, -1.0f}) {
                Vector3 n = axes[a] * sign;
                // The two other axes span the face. Every face has its own four vertices, 24 in
                // all, so normals stay flat and each side shows the full texture.
                Vector3 u = axes[(a + 1) % 3], v = axes[(a + 2) % 3];
                std::uint32_t base = 0;
                for (int k = 0; k < 4; ++k) {
                    // k runs round the outline as (-, -), (+, -), (+, +), (-, +), the order
                    // AddQuad needs.
                    float su = (k == 1 || k == 2) ? 0.5f : -0.5f;
                    float sv = (k >= 2) ? 0.5f : -0.5f;
                    std::uint32_t i = AddVertex(*m, n * 0.5f + u * su + v * sv, n, {su + 0.5f, sv + 0.5f});
                    if (k == 0) base = i;
                }
                AddQuad(*m, base, base + 1, base + 2, base + 3);
            }
        return Finish(m);
    }();
    return cube;
}

MeshPtr Mesh::Plane() {
    static const MeshPtr plane = [] {
        auto m = std::make_shared<Mesh>("Plane");
        constexpr int kCells = 10;
        for (int z = 0; z <= kCells; ++z)
            for (int x = 0; x <= kCells; ++x)
                AddVertex(*m, {static_cast<float>(x) - 5.0f, 0, static_cast<float>(z) - 5.0f}, {0, 1, 0},
                          {static_cast<float>(x) / kCells, static_cast<float>(z) / kCells});
        for (int z = 0; z < kCells; ++z)
            for (int x = 0; x < kCells; ++x) {
                // Rows hold 11 vertices: the cell at x = 3, z = 2 starts at 25 and has corners 25,
                // 26, 37 and 36.
                auto i = static_cast<std::uint32_t>(z * (kCells + 1) + x);
                AddQuad(*m, i, i + 1, i + kCells + 2, i + kCells + 1);
            }
        return Finish(m);
    }();
    return plane;
}

MeshPtr Mesh::Quad() {
    static const MeshPtr quad = [] {
        auto m = std::make_shared<Mesh>("Quad");
        AddVertex(*m, {-0.5f, -0.5f, 0}, {0, 0, -1}, {0, 0});
        AddVertex(*m, {0.5f, -0.5f, 0}, {0, 0, -1}, {1, 0});
        AddVertex(*m, {0.5f, 0.5f, 0}, {0, 0, -1}, {1, 1});
        AddVertex(*m, {-0.5f, 0.5f, 0}, {0, 0, -1}, {0, 1});
        // These corners run against the -z normal, so AddTriangle swaps two of them in each
        // triangle.
        AddQuad(*m, 0, 1, 2, 3);
        return Finish(m);
    }();
    return quad;
}

MeshPtr Mesh::Sphere() {
    static const MeshPtr sphere = [] {
        std::vector<ProfilePoint> p;
        Arc(p, 0, 0.5f, 0, kPi, 16);
        return Finish(Revolve("Sphere", p, 24));
    }();
    return sphere;
}

MeshPtr Mesh::Capsule() {
    static const MeshPtr capsule = [] {
        std::vector<ProfilePoint> p;
        Arc(p, 0.5f, 0.5f, 0, kPi / 2, 8);
        // The first arc ends at y = 0.5 and this one starts at y = -0.5 with the same radius, so
        // the strip Revolve puts between them is the straight side.
        Arc(p, -0.5f, 0.5f, kPi / 2, kPi, 8);
        return Finish(Revolve("Capsule", p, 24));
    }();
    return capsule;
}

MeshPtr Mesh::Cylinder() {
    static const MeshPtr cylinder = [] {
        // Rim points appear twice, once with the cap's normal and once with the side's, which
        // keeps the edge hard. The strip between such twins has no area and is dropped.
        std::vector<ProfilePoint> p = {{0, 1, 0, 1},     {0.5f, 1, 0, 1},   {0.5f, 1, 1, 0},
                                       {0.5f, -1, 1, 0}, {0.5f, -1, 0, -1}, {0, -1, 0, -1}};
        return Finish(Revolve("Cylinder", p, 24));
    }();
    return cylinder;
}

MeshPtr Mesh::Cone() {
    static const MeshPtr cone = [] {
        // The side's normal leans up by the slope of a cone as tall as it is wide.
        float nr = 1 / std::sqrt(1.25f), ny = 0.5f / std::sqrt(1.25f);
        // The apex is a full ring at radius 0, so each column keeps its own side normal there; the
        // base rim is doubled for a hard edge.
        std::vector<ProfilePoint> p = {
            {0, 0.5f, nr, ny}, {0.5f, -0.5f, nr, ny}, {0.5f, -0.5f, 0, -1}, {0, -0.5f, 0, -1}};
        return Finish(Revolve("Cone", p, 24));
    }();
    return cone;
}

MeshPtr Mesh::Torus() {
    static const MeshPtr torus = [] {
        std::vector<ProfilePoint> p;
        constexpr int kSteps = 16;
        // The last step repeats the first point to close the tube with its own v. The radius runs
        // from 0.3 to 0.5.
        for (int i = 0; i <= kSteps; ++i) {
            float a = 2 * kPi * static_cast<float>(i) / kSteps;
            p.push_back({0.4f + 0.1f * std::cos(a), 0.1f * std::sin(a), std::cos(a), std::sin(a)});
        }
        return Finish(Revolve("Torus", p, 32));
    }();
    return torus;
}

}  // namespace platform
