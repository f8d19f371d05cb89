/*
 * Ties a mesh and a material to a registered component. The material pointer is either shared or
 * an instance owned by this renderer, and ownsInstance_ tells which; material() moves from the
 * first state to the second, setSharedMaterial back.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/World.h"
#include "platform/render/RenderRegistry.h"

namespace platform {

MeshRenderer::MeshRenderer(const MeshRenderer& o) : ComponentOf(o), mesh(o.mesh), material_(o.material_) {
    // An original's own instance is copied with it, so the copy's first material() during play allocates nothing.
    if (o.ownsInstance_ && o.material_) {
        material_ = std::make_shared<Material>(*o.material_);
        ownsInstance_ = true;
    }
}

void MeshRenderer::setSharedMaterial(MaterialPtr material) {
    material_ = std::move(material);
    ownsInstance_ = false;
}

const MaterialPtr& MeshRenderer::material() {
    // Copies only once, so edits through the result stay with this renderer; without a material it
    // starts from a default one.
    if (!ownsInstance_) {
        auto copy = material_ ? std::make_shared<Material>(*material_) : std::make_shared<Material>();
        if (material_) copy->name += " (Instance)";
        material_ = std::move(copy);
        ownsInstance_ = true;
    }
    return material_;
}

Bounds MeshRenderer::bounds() const {
    const Matrix4& m = transform().localToWorldMatrix();
    // The matrix's fourth column is the object's world position.
    if (!mesh) return {Vector3(m[3]), Vector3(0)};
    return mesh->bounds().Transformed(m);
}

void MeshRenderer::OnEnable() { RenderRegistry::Of(world()).Add(*this); }
void MeshRenderer::OnDisable() { RenderRegistry::Of(world()).Remove(*this); }

}  // namespace platform
