/*
 * Shows the spectator camera's texture on a small quad parented to the player's head, which keeps
 * it in the window's corner as the head turns. OnAnimate reads the toggle key, has Crear build the
 * quad the first time it is wanted, hides it while no spectator camera is active, and otherwise
 * fits it to the current window size and field of view.
 */
#include "app/TvInset.h"

#include <SDL.h>

#include <cmath>

#include "content/CapasDelJuego.h"
#include "flow/PlayerVR.h"
#include "menu/ManagerCalidad.h"
#include "platform/core/GameObject.h"
#include "platform/core/Mathf.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

namespace game {

namespace {

// The spectator camera's picture while one of its two cameras draws into it; null otherwise.
platform::Camera* CamaraEspectador() {
    const ManagerCalidad* calidad = ManagerCalidad::instance;
    if (!calidad) return nullptr;
    for (const auto& go : {calidad->cameraTvOptimizada, calidad->cameraTvOff})
        if (go && go->activeInHierarchy())
            if (auto* camara = go->GetComponent<platform::Camera>(); camara && camara->targetTexture) return camara;
    return nullptr;
}

}  // namespace

bool TvInset::Crear() {
    // Set before the checks, so a failed attempt counts too and is not repeated every frame.
    intentado_ = true;
    const PlayerVR* player = PlayerVR::instance;
    const ManagerCalidad* calidad = ManagerCalidad::instance;
    platform::Camera* tv = calidad && calidad->cameraTvOptimizada
                               ? calidad->cameraTvOptimizada->GetComponent<platform::Camera>()
                               : nullptr;
    if (!player || !player->cabeza || !tv || !tv->targetTexture) return false;
    platform::GameObject& cuadro = player->world().CreateGameObject("VistaEspectador", player->cabeza.get());
    cuadro.layer = CapasDelJuego::kVistaEspectador;
    auto material = std::make_shared<platform::Material>("VistaEspectador", "Unlit");
    material->SetColor("_Color", {1, 1, 1, 1});
    material->SetTexture("_MainTex", tv->targetTexture);
    material->alwaysOnTop = true;
    cuadro.AddComponent<platform::MeshRenderer>(platform::Mesh::Quad(), material);
    cuadro.SetActive(false);
    cuadro_ = &cuadro;
    return true;
}

void TvInset::OnAnimate(platform::World&) {
    if (platform::Input::GetKeyDown(platform::Key::V)) visible = !visible;
    // Nothing is built until the view is first switched on. Past this line cuadro_ is set, which
    // the code below relies on.
    if (!cuadro_ && (!visible || intentado_ || !Crear())) return;
    const PlayerVR* player = PlayerVR::instance;
    platform::Camera* ojo = player && player->cabeza ? player->cabeza->gameObject().GetComponent<platform::Camera>()
                                                     : nullptr;
    platform::Camera* tv = CamaraEspectador();
    const bool mostrar = visible && ojo && tv;
    if (cuadro_->activeSelf() != mostrar) cuadro_->SetActive(mostrar);
    if (!mostrar) return;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
    // A window without a drawable area keeps the last placement; h is also a divisor below.
    if (w <= 0 || h <= 0) return;
    // The view's half extents at kDistancia, then the picture's, kept at the texture's aspect in the corner.
    const float mediaAltura = kDistancia * std::tan(ojo->fieldOfView * 0.5f * platform::Mathf::Deg2Rad);
    const float mediaAnchura = mediaAltura * static_cast<float>(w) / static_cast<float>(h);
    const float alto = 2 * mediaAltura * kAltoRelativo;
    const float ancho = alto * static_cast<float>(tv->targetTexture->width()) /
                        static_cast<float>(std::max(1, tv->targetTexture->height()));
    const float margen = 0.03f * mediaAltura;
    platform::Transform& t = cuadro_->transform();
    // The quad is placed by its centre, hence the halves. With a 90 degree field of view and a
    // 1600x900 window, the half extents are 0.2 high and about 0.356 wide. A 16:9 texture then
    // gives a picture 0.12 high and 0.213 wide with a margin of 0.006, centred near (0.243,
    // 0.134).
    t.setLocalPosition({mediaAnchura - margen - ancho / 2, mediaAltura - margen - alto / 2, kDistancia});
    t.setLocalRotation(platform::Quaternion(1, 0, 0, 0));
    t.setLocalScale({ancho, alto, 1});
}

}  // namespace game
