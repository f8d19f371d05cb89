#include "platform/render/Material.h"

namespace platform {

Material::Material(std::string n, std::string s) : name(std::move(n)), shader(std::move(s)) {
    colors_.emplace("_Color", Color::White());
}

void Material::SetColor(std::string_view property, const Color& c) {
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

}  // namespace platform
