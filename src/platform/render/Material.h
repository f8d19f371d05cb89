#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Types.h"
#include "platform/render/Texture.h"

namespace platform {

// Named colour, float and texture properties ("_Color", "_SpecColor", "_EmissionColor", "_Level", "_MainTex", ...)
// under a shader name. Shared by every renderer that holds the same pointer; a per-renderer instance is a copy.
// The renderer reads the values every frame, so changing a shared material recolours everything that uses it.
class Material {
public:
    enum class RenderMode { Opaque, Transparent, Additive };

    // Where a texture property samples: uv * scale + offset.
    struct TextureTransform {
        Vector2 offset{0, 0};
        Vector2 scale{1, 1};
    };

    explicit Material(std::string name = "Material", std::string shader = "Standard");

    std::string name;
    std::string shader;  // a name Shader::Find knows; unknown names draw as "Standard"
    RenderMode renderMode = RenderMode::Opaque;
    // Drawn after the rest of the camera's scene, blended and without the depth test (screen effects at the eye).
    bool alwaysOnTop = false;

    void SetColor(std::string_view property, const Color& c);
    Color GetColor(std::string_view property) const;  // black when absent
    bool HasColor(std::string_view property) const;
    void SetFloat(std::string_view property, float v);
    float GetFloat(std::string_view property) const;  // 0 when absent
    bool HasFloat(std::string_view property) const;
    Color color() const { return GetColor("_Color"); }
    void setColor(const Color& c) { SetColor("_Color", c); }

    void SetTextureOffset(std::string_view property, const Vector2& offset);
    Vector2 GetTextureOffset(std::string_view property) const;  // (0, 0) when absent
    void SetTextureScale(std::string_view property, const Vector2& scale);
    Vector2 GetTextureScale(std::string_view property) const;  // (1, 1) when absent
    // The picture a texture property samples; null clears it. The offset and scale above stay as they are.
    void SetTexture(std::string_view property, TexturePtr texture);
    const TexturePtr& GetTexture(std::string_view property) const;  // null when absent
    // True once the property has an offset, a scale or a texture.
    bool HasTexture(std::string_view property) const;

    // The surface colour: "_BaseColor" when set, else "_Color".
    Color albedo() const;
    bool transparent() const { return renderMode != RenderMode::Opaque; }

    const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }
    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
    const std::map<std::string, TextureTransform, std::less<>>& textures() const { return textures_; }
    const std::map<std::string, TexturePtr, std::less<>>& textureObjects() const { return textureObjects_; }

private:
    TextureTransform& TransformOf(std::string_view property);

    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, TextureTransform, std::less<>> textures_;
    std::map<std::string, TexturePtr, std::less<>> textureObjects_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace platform
