/*
 * Stores material properties in separate maps for colours, floats, texture transforms and texture
 * pointers, so one name can have an entry in several of them. Setters add or overwrite entries,
 * while getters fall back to a default without adding any. That matters because HasTexture reports
 * on the mere presence of an entry.
 */
#include "platform/render/Material.h"

namespace platform {

Material::Material(std::string n, std::string s) : name(std::move(n)), shader(std::move(s)) {
    // Gives a new material a white "_Color", so albedo() starts white instead of the black that
    // GetColor returns for an absent name.
    colors_.emplace("_Color", Color::White());
}

void Material::SetColor(std::string_view property, const Color& c) {
    // The map's std::less<> compares a string_view directly, so a std::string is built only when a
    // new entry is added.
    auto it = colors_.find(property);
    if (it != colors_.end())
        it->second = c;
    else
        colors_.emplace(std::string(property), c);
}

Color Material::GetColor(std::string_view property) const {
    auto it = colors_.find(property);
    return it != colors_.end() ? it->second : Color::Black();
}

bool Material::HasColor(std::string_view property) const { return colors_.find(property) != colors_.end(); }

void Material::SetFloat(std::string_view property, float v) {
    auto it = floats_.find(property);
    if (it != floats_.end())
        it->second = v;
    else
        floats_.emplace(std::string(property), v);
}

float Material::GetFloat(std::string_view property) const {
    auto it = floats_.find(property);
    return it != floats_.end() ? it->second : 0.0f;
}

bool Material::HasFloat(std::string_view property) const { return floats_.find(property) != floats_.end(); }

// Adds an identity transform for an unknown name, so setting only the offset leaves the scale at
// (1, 1). Only setters may use it, since the added entry turns HasTexture true.
Material::TextureTransform& Material::TransformOf(std::string_view property) {
    auto it = textures_.find(property);
    if (it == textures_.end()) it = textures_.emplace(std::string(property), TextureTransform{}).first;
    return it->second;
}

void Material::SetTextureOffset(std::string_view property, const Vector2& offset) {
    TransformOf(property).offset = offset;
}

Vector2 Material::GetTextureOffset(std::string_view property) const {
    auto it = textures_.find(property);
    return it != textures_.end() ? it->second.offset : Vector2(0, 0);
}

void Material::SetTextureScale(std::string_view property, const Vector2& scale) { TransformOf(property).scale = scale; }

Vector2 Material::GetTextureScale(std::string_view property) const {
    auto it = textures_.find(property);
    return it != textures_.end() ? it->second.scale : Vector2(1, 1);
}

void Material::SetTexture(std::string_view property, TexturePtr texture) {
    auto it = textureObjects_.find(property);
    // Null removes the entry instead of storing an empty pointer, because HasTexture tests only
    // whether the key exists.
    if (!texture) {
        if (it != textureObjects_.end()) textureObjects_.erase(it);
    } else if (it != textureObjects_.end()) {
        it->second = std::move(texture);
    } else {
        textureObjects_.emplace(std::string(property), std::move(texture));
    }
}

const TexturePtr& Material::GetTexture(std::string_view property) const {
    // The getter returns a reference, so the absent case needs a null pointer that outlives the
    // call.
    static const TexturePtr kNone;
    auto it = textureObjects_.find(property);
    return it != textureObjects_.end() ? it->second : kNone;
}

bool Material::HasTexture(std::string_view property) const {
    return textures_.find(property) != textures_.end() || textureObjects_.find(property) != textureObjects_.end();
}

Color Material::albedo() const {
    auto it = colors_.find("_BaseColor");
    return it != colors_.end() ? it->second : GetColor("_Color");
}

}  // namespace platform
