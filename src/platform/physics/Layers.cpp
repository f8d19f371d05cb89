/*
 * Keeps one process-wide table of layer names and turns names into indices and bit masks. The
 * table gets its default names on first use, and SetName changes what later lookups find.
 */
#include "platform/physics/Layers.h"

#include <array>
#include <string>

#include "platform/core/Log.h"

namespace platform {
namespace {

std::array<std::string, Layers::kCount>& Names() {
    static std::array<std::string, Layers::kCount> names = [] {
        std::array<std::string, Layers::kCount> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        n[8] = "Player";
        n[9] = "Salvador";
        return n;
    }();
    return names;
}

}  // namespace

int Layers::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
    if (name.empty()) return -1;
    const auto& names = Names();
    // When two layers share a name, the lower index wins.
    for (int i = 0; i < kCount; ++i)
        if (names[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

std::string_view Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= kCount) return {};
    // The view points into the table, so a later SetName on this layer can invalidate it.
    return Names()[static_cast<std::size_t>(layer)];
}

void Layers::SetName(int layer, std::string_view name) {
    if (layer < 0 || layer >= kCount) {
        Log::Error("Layers::SetName: layer ", layer, " is out of range 0..31");
        return;
    }
    Names()[static_cast<std::size_t>(layer)] = name;
}

int Layers::GetMask(std::initializer_list<std::string_view> names) {
    unsigned mask = 0;
    for (std::string_view n : names) {
        int layer = NameToLayer(n);
        if (layer < 0)
            Log::Warning("Layers::GetMask: no layer is named \"", n, "\"");
        else
            mask |= 1u << layer;
    }
    // "UI" and "Player" give 32 | 256 = 288; layer 31 sets the sign bit, so a mask can be
    // negative.
    return static_cast<int>(mask);
}

}  // namespace platform
