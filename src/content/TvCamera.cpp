/*
 * Builds the two cameras behind the spectator screen, which draw into one shared texture, so
 * swapping the active camera changes the picture without replacing the texture.
 */
#include "content/TvCamera.h"

#include "content/CapasDelJuego.h"
#include "content/SceneBuilder.h"
#include "mechanisms/camaraTVrotacion.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"

namespace game {

TvCamera TvCamera::Build(platform::Transform& cabeza, int cullingMask) {
    TvCamera s;
    s.pantalla = std::make_shared<platform::Texture>(kAncho, kAlto, "PantallaEspectador");
    s.pantalla->wrapMode = platform::Texture::WrapMode::Clamp;

    platform::GameObject& tv = SceneBuilder::Node("CamaraTVOptimizada", nullptr);
    auto& camara = tv.AddComponent<platform::Camera>();
    camara.targetTexture = s.pantalla;
    // Clears only the kVistaEspectador bit and keeps the rest of the caller's mask, so objects on
    // that layer, such as the comfort vignette's ring, stay out of this picture.
    camara.cullingMask = cullingMask & ~(1 << CapasDelJuego::kVistaEspectador);
    // A little wider than the eye, so a viewer sees what comes at the player from the sides.
    camara.fieldOfView = 70;
    tv.AddComponent<camaraTVrotacion>().cabeza = &cabeza;
    s.optimizada = &tv;

    platform::GameObject& off = SceneBuilder::Node("CamaraTVOff", nullptr);
    auto& negro = off.AddComponent<platform::Camera>();
    negro.targetTexture = s.pantalla;
    negro.cullingMask = 0;
    negro.clearFlags = platform::Camera::ClearFlags::SolidColor;
    negro.backgroundColor = platform::Color::Black();
    s.apagada = &off;
    return s;
}

}  // namespace game
