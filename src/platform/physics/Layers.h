#pragma once
#include <initializer_list>
#include <string_view>

namespace platform {

// Every layer but "Ignore Raycast" (2).
inline constexpr int kDefaultRaycastLayers = ~(1 << 2);
inline constexpr int kAllLayers = ~0;

// Names of the 32 layers a GameObject can be on. Unnamed layers have an empty name.
class Layers {
public:
    static constexpr int kCount = 32;

    // -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // Empty for an unnamed layer or one out of range.
    static std::string_view LayerToName(int layer);
    static void SetName(int layer, std::string_view name);
    // Mask with the bit of every named layer set; unknown names are reported and skipped.
    static int GetMask(std::initializer_list<std::string_view> names);
};

}  // namespace platform
