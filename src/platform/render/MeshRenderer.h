#pragma once
#include "platform/render/Bounds.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderComponent.h"

namespace platform {

// Draws `mesh` at its object's pose with one material.
class MeshRenderer final : public ComponentOf<MeshRenderer, RenderComponent> {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(MeshPtr m, MaterialPtr material = nullptr)
        : mesh(std::move(m)), material_(std::move(material)) {}
    // A copy shares the original's shared material, or gets its own copy of the original's instance.
    MeshRenderer(const MeshRenderer& original);

    MeshPtr mesh;

    const MaterialPtr& sharedMaterial() const { return material_; }
    void setSharedMaterial(MaterialPtr material);
    // This renderer's own copy of the material, made on first use; later changes to the shared one do not reach it.
    const MaterialPtr& material();
    void setMaterial(MaterialPtr material) { setSharedMaterial(std::move(material)); }
    bool hasMaterialInstance() const { return ownsInstance_; }

    // The mesh's bounds in world space (empty at the object's position without a mesh).
    Bounds bounds() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    MaterialPtr material_;
    bool ownsInstance_ = false;
};

}  // namespace platform
