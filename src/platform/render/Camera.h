#pragma once
#include "platform/core/Types.h"
#include "platform/render/Material.h"
#include "platform/render/RenderComponent.h"
#include "platform/render/Texture.h"

namespace platform {

// A view into the world. Layers whose bit is clear in cullingMask are not drawn by it.
class Camera final : public ComponentOf<Camera, RenderComponent> {
public:
    enum class ClearFlags { Skybox, SolidColor, Depth, Nothing };

    int cullingMask = -1;
    ClearFlags clearFlags = ClearFlags::Skybox;  // Skybox without a sky material clears to backgroundColor
    Color backgroundColor = Color::Black();
    float fieldOfView = 90;  // vertical, degrees
    float nearClipPlane = 0.05f;
    float farClipPlane = 400;
    int depth = 0;  // cameras draw in increasing depth
    // Null: the screen. Otherwise the camera draws only into this texture, at its size with a depth buffer of its
    // own, before every screen camera; materials sampling the texture then show that picture. Enabled, it draws
    // every frame; disabled, only when asked with Render().
    TexturePtr targetTexture;
    // Drawn instead of the scene's sky (RenderSettings::skybox) when this camera clears to Skybox.
    MaterialPtr skybox;

    bool Sees(int layer) const { return (static_cast<unsigned>(cullingMask) >> (layer & 31)) & 1u; }
    // World to view space, still left-handed: +x right, +y up, +z along the view. Ignores the transform's scale.
    Matrix4 worldToCameraMatrix() const;
    // x and y from 0 (left, bottom) to 1 (right, top) across the view, z the distance along the view in world units.
    Vector3 WorldToViewportPoint(const Vector3& worldPoint, float aspect) const;

    // One picture into targetTexture at the next frame drawn, even while this camera is disabled; the renderer
    // drops the request at that frame, and a camera without a target texture then draws nothing for it.
    void Render();
    bool renderRequested() const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace platform
