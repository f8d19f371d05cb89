#include "app/Crosshair.h"

#include "flow/PlayerVR.h"
#include "platform/core/GameObject.h"
#include "platform/core/Quaternions.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "weapons/CrossbowShoot.h"

namespace game {

using platform::Vector3;

void Crosshair::Crear(platform::World& world) {
    platform::GameObject& mira = world.CreateGameObject("Mira");
    platform::GameObject& aro = world.CreateGameObject("Aro", &mira.transform());
    // The torus lies around its y axis: turned so that axis points along the mark's forward, at the eye.
    aro.transform().setLocalEulerAngles({90, 0, 0});
    auto material = std::make_shared<platform::Material>("Mira", "Unlit");
    material->SetColor("_Color", kColor);
    material->renderMode = platform::Material::RenderMode::Additive;
    material->alwaysOnTop = true;
    aro.AddComponent<platform::MeshRenderer>(platform::Mesh::Torus(), material);
    material_ = material;
    mira_ = &mira;
    for (CrossbowShoot* arma : world.FindObjectsOfType<CrossbowShoot>(true))
        (arma->derecho ? derecha_ : izquierda_) = arma;
}

CrossbowShoot* Crosshair::ArmaVisible() const {
    for (CrossbowShoot* arma : {derecha_.get(), izquierda_.get()})
        if (arma && arma->gameObject().activeInHierarchy()) return arma;
    return nullptr;
}

void Crosshair::OnAnimate(platform::World& world) {
    PlayerVR* player = PlayerVR::instance;
    if (!player || !player->cabeza) return;
    if (!mira_) Crear(world);
    CrossbowShoot* arma = ArmaVisible();
    const bool visible = arma && arma->posicionDisparo && player->sinVR && player->estadoActual != PlayerVR::pausa;
    if (mira_->activeSelf() != visible) mira_->SetActive(visible);
    if (!visible) return;
    const platform::Transform& boca = *arma->posicionDisparo;
    const Vector3 origen = boca.position(), direccion = boca.forward();
    platform::RaycastHit hit;
    const Vector3 punto = platform::Physics::Raycast(origen, direccion, 100, hit, arma->layersIgnorados)
                              ? hit.point
                              : origen + direccion * 40.0f;
    const Vector3 ojo = player->cabeza->position();
    const Vector3 haciaElOjo = ojo - punto;
    const float distancia = glm::length(haciaElOjo);
    if (distancia < 1e-3f) return;
    // The blaster hangs below the eye: a shot can pass under what the ring is drawn over (a menu button) and land
    // behind it. The ring then turns amber, so the player knows the shot misses what it seems to cover.
    platform::RaycastHit delante;
    const bool tapado = platform::Physics::Raycast(ojo, -haciaElOjo / distancia, distancia - 0.05f, delante,
                                                   arma->layersIgnorados);
    if (material_) material_->SetColor("_Color", tapado ? kColorTapado : kColor);
    platform::Transform& t = mira_->transform();
    t.setPosition(punto);
    t.setRotation(platform::Quaternions::LookRotation(haciaElOjo / distancia));
    t.setLocalScale(Vector3(distancia * kTamano / 0.4f));  // the torus ring has radius 0.4
}

}  // namespace game
