#pragma once
#include <type_traits>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/WorldSystem.h"

namespace platform {

class Camera;
class CanvasGroup;
class Image;
class Light;
class MeshRenderer;
class ParticleSystem;
class TextMesh;
class TrailRenderer;
class World;

// The enabled, active render components of a World, one unordered list per type (removal swaps with the last).
class RenderRegistry final : public WorldSystem {
public:
    explicit RenderRegistry(World&) {}
    static RenderRegistry& Of(World& world);

    std::vector<MeshRenderer*> meshRenderers;
    std::vector<Camera*> cameras;
    std::vector<Light*> lights;
    std::vector<TextMesh*> texts;
    std::vector<ParticleSystem*> particleSystems;
    std::vector<TrailRenderer*> trails;
    std::vector<CanvasGroup*> canvasGroups;
    std::vector<Image*> images;
    // Cameras asked for one picture into their target texture (Camera::Render), enabled or not, in asking order.
    // The renderer reads and clears it every frame it draws; a destroyed camera reads null.
    std::vector<Ref<Camera>> renderRequests;

    void RequestRender(Camera& camera);
    bool IsRenderRequested(const Camera& camera) const;

    template <class T>
    std::vector<T*>& list() {
        if constexpr (std::is_same_v<T, MeshRenderer>)
            return meshRenderers;
        else if constexpr (std::is_same_v<T, Camera>)
            return cameras;
        else if constexpr (std::is_same_v<T, Light>)
            return lights;
        else if constexpr (std::is_same_v<T, TextMesh>)
            return texts;
        else if constexpr (std::is_same_v<T, ParticleSystem>)
            return particleSystems;
        else if constexpr (std::is_same_v<T, TrailRenderer>)
            return trails;
        else if constexpr (std::is_same_v<T, CanvasGroup>)
            return canvasGroups;
        else
            return images;
    }

    template <class T>
    void Add(T& c) {
        if (c.renderSlot_ >= 0) return;
        auto& l = list<T>();
        c.renderSlot_ = static_cast<int>(l.size());
        l.push_back(&c);
    }
    template <class T>
    void Remove(T& c) {
        int slot = c.renderSlot_;
        if (slot < 0) return;
        auto& l = list<T>();
        l[static_cast<std::size_t>(slot)] = l.back();
        l[static_cast<std::size_t>(slot)]->renderSlot_ = slot;
        l.pop_back();
        c.renderSlot_ = -1;
    }
};

}  // namespace platform
