#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Types.h"

namespace platform {

// Named colour and float properties ("_Color", "_SpecColor", "_EmissionColor", ...) under a shader name.
// Shared by every renderer that holds the same pointer; a per-renderer instance is a copy.
class Material {
public:
    explicit Material(std::string name = "Material", std::string shader = "Standard");

    std::string name;
    std::string shader;

    void SetColor(std::string_view property, const Color& c);
    Color GetColor(std::string_view property) const;
    bool HasColor(std::string_view property) const;
    void SetFloat(std::string_view property, float v);
    float GetFloat(std::string_view property) const;
    Color color() const { return GetColor("_Color"); }
    void setColor(const Color& c) { SetColor("_Color", c); }

    const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }
    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }

private:
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, float, std::less<>> floats_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace platform
