/*
 * Runs a trap pad that lights its cables, plays a sound and throws two cubes when a collider on
 * the Player layer enters. RefrescarNivel restores the resting state, with the cables in
 * materialApagado and the cubes inactive at their fixed places; it runs on enable, at start and on
 * the player's eventoRestaurar. Awake has to come first, as it resolves the layer and the cable
 * renderers.
 */
#include "mechanisms/lanzarCubosTrampa.h"

#include "flow/PlayerVR.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Quaternions.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"

namespace game {

namespace {
// Gives null for a missing parent, an index past its children or a child with no renderer;
// PonerLuces skips such cables.
platform::MeshRenderer* Renderer(const platform::Transform* padre, int i) {
    return padre && padre->childCount() > i ? padre->GetChild(i)->gameObject().GetComponent<platform::MeshRenderer>()
                                            : nullptr;
}

void Recolocar(platform::GameObject* cubo, const platform::Vector3& posicion) {
    if (!cubo) return;
    cubo->SetActive(false);
    cubo->transform().setLocalPosition(posicion);
    cubo->transform().setLocalRotation(platform::Quaternions::Identity());
    // A cube put back must not keep the tumble of its last throw.
    if (auto* cuerpo = cubo->GetComponent<platform::Rigidbody>()) {
        cuerpo->setVelocity({0, 0, 0});
        cuerpo->setAngularVelocity({0, 0, 0});
    }
}

void Lanzar(platform::GameObject* cubo, float fuerza) {
    if (!cubo) return;
    // Switched on before the force, so the body is active when it is pushed.
    cubo->SetActive(true);
    if (auto* cuerpo = cubo->GetComponent<platform::Rigidbody>()) {
        // The blast centre sits above the cube, which makes the push a downward one: a cube at
        // height 7 has it at 8.3.
        const platform::Vector3 centro = cubo->transform().position() + platform::Vector3(0, lanzarCubosTrampa::kAlturaExplosion, 0);
        cuerpo->AddExplosionForce(fuerza, centro, lanzarCubosTrampa::kRadioExplosion, 0, platform::ForceMode::Force);
    }
}
}  // namespace

void lanzarCubosTrampa::Awake() {
    mascaraPlayer = platform::Layers::NameToLayer("Player");
    sondio = GetComponent<platform::AudioSource>();
    const platform::Transform* padre = transform().parent();
    cable1 = Renderer(padre, 0);
    cable2 = Renderer(padre, 1);
    cable3 = Renderer(padre, 2);
}

void lanzarCubosTrampa::OnEnable() { RefrescarNivel(); }

void lanzarCubosTrampa::Start() {
    // With no player at this point nothing is subscribed, and the trap still resets on enable but
    // not on eventoRestaurar.
    if (PlayerVR* player = PlayerVR::instance)
        player->eventoRestaurar.Subscribe(this, &lanzarCubosTrampa::RefrescarNivel);
    RefrescarNivel();
}

void lanzarCubosTrampa::RefrescarNivel() {
    PonerLuces(materialApagado);
    Recolocar(cubo1.get(), kPosicionCubo1);
    Recolocar(cubo2.get(), kPosicionCubo2);
}

void lanzarCubosTrampa::OnTriggerEnter(platform::Collider& other) {
    if (other.gameObject().layer != mascaraPlayer) return;
    platform::Log::Write(platform::Log::Level::Warning, "Entro en el boton");
    PonerLuces(materialSeleccionado);
    if (sondio) sondio->Play();
    // No state records an earlier throw, so stepping on the pad again pushes the cubes from
    // wherever they are by then.
    Lanzar(cubo1.get(), kFuerzaCubo1);
    Lanzar(cubo2.get(), kFuerzaCubo2);
}

void lanzarCubosTrampa::PonerLuces(const platform::MaterialPtr& material) {
    // An unset material keeps the cables as they look now.
    if (!material) return;
    for (const auto* r : {&cable1, &cable2, &cable3})
        if (platform::MeshRenderer* renderer = r->get()) renderer->setSharedMaterial(material);
}

}  // namespace game
