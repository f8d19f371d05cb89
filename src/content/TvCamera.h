#pragma once
#include "platform/render/Texture.h"

namespace platform {
class Camera;
class GameObject;
class Transform;
}  // namespace platform

namespace game {

// The spectator screen: a camera following the head (steadied) that draws into its own texture, and the "off"
// camera that only clears that texture to black. The quality manager shows one, the other or neither.
class TvCamera {
public:
    static constexpr int kAncho = 640, kAlto = 360;

    // Both cameras at the scene root; `cullingMask` is the eye camera's, less the desktop's picture-in-picture.
    static TvCamera Build(platform::Transform& cabeza, int cullingMask);

    platform::GameObject* optimizada = nullptr;
    platform::GameObject* apagada = nullptr;
    platform::TexturePtr pantalla;
};

}  // namespace game
