#pragma once
#include "platform/core/Ref.h"
#include "platform/core/WorldSystem.h"

namespace platform {
class GameObject;
}

namespace game {

// The desktop's second view: the spectator camera's picture in the window's top-right corner, toggled with V and
// off at start. Shown only while the quality manager has a spectator camera (or its "off" screen) switched on.
class TvInset final : public platform::WorldSystem {
public:
    TvInset(platform::World&, void* window) : window_(window) {}
    void OnAnimate(platform::World& world) override;

    // Share of the window's height the picture takes.
    static constexpr float kAltoRelativo = 0.3f;
    // Distance of the picture from the eye, in front of everything else the eye sees.
    static constexpr float kDistancia = 0.2f;

    bool visible = false;

private:
    bool Crear();

    void* window_;  // SDL_Window*
    platform::Ref<platform::GameObject> cuadro_;
    bool intentado_ = false;
};

}  // namespace game
