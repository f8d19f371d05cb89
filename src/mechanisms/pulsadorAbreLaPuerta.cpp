/*
 * Lights a door's cables and cross and opens its two leaves after the player's collider enters the
 * pad's trigger. Awake finds the pieces by child index under the pad's parent. The trigger only
 * sets objetivoConsiguido and the lights; Update hands that target to PasoHojasPuerta, which moves
 * the leaves. RefrescarNivel clears the target and closes the door, and runs from OnEnable, Start
 * and the player's restore event.
 */
#include "mechanisms/pulsadorAbreLaPuerta.h"

#include "flow/PlayerVR.h"
#include "mechanisms/PasoHojasPuerta.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/render/MeshRenderer.h"

namespace game {

namespace {
// Null for a missing parent or an index past the last child, so a door with fewer pieces just
// leaves the matching references empty.
platform::Transform* Hijo(const platform::Transform* padre, int i) {
    return padre && padre->childCount() > i ? padre->GetChild(i) : nullptr;
}
platform::GameObject* Objeto(const platform::Transform* padre, int i) {
    platform::Transform* t = Hijo(padre, i);
    return t ? &t->gameObject() : nullptr;
}
platform::MeshRenderer* Renderer(const platform::Transform* padre, int i) {
    platform::Transform* t = Hijo(padre, i);
    return t ? t->gameObject().GetComponent<platform::MeshRenderer>() : nullptr;
}
}  // namespace

void pulsadorAbreLaPuerta::Awake() {
    situacionDelJugador = desconocido;
    sondio = GetComponent<platform::AudioSource>();
    mascaraPlayer = platform::Layers::NameToLayer("Player");
    const platform::Transform* puerta = transform().parent();
    puertaDerecha = Objeto(puerta, 0);
    puertaIzquierda = Objeto(puerta, 1);
    platform::Ref<platform::MeshRenderer>* cables[] = {&cable1, &cable2, &cable3, &cable4, &cable5, &cable6, &cable7};
    // Child i + 2 becomes cable i + 1: i = 0 takes child 2 for cable1, i = 6 takes child 8 for
    // cable7.
    for (int i = 0; i < 7; ++i) *cables[i] = Renderer(puerta, i + 2);
    cruz = Renderer(puerta, 9);
}

void pulsadorAbreLaPuerta::OnEnable() { RefrescarNivel(); }

void pulsadorAbreLaPuerta::Start() {
    if (PlayerVR* player = PlayerVR::instance)
        player->eventoRestaurar.Subscribe(this, &pulsadorAbreLaPuerta::RefrescarNivel);
    RefrescarNivel();
}

void pulsadorAbreLaPuerta::RefrescarNivel() {
    objetivoConsiguido = false;
    PonerLuces(materialApagado);
    PasoHojasPuerta::Cerrar(puertaDerecha.get(), puertaIzquierda.get());
}

void pulsadorAbreLaPuerta::OnTriggerEnter(platform::Collider& other) {
    if (other.gameObject().layer != mascaraPlayer) return;
    objetivoConsiguido = true;
    PonerLuces(materialSeleccionado);
}

void pulsadorAbreLaPuerta::Update() {
    if (PasoHojasPuerta::Quieta(objetivoConsiguido, ultimoEstadoValidado, puertaDerecha.get())) return;
    // Reached only while the leaves still have to move; a frame the gate refuses makes no step.
    if (!ProximidadJugador::Evaluar(ticksSinActualizar, situacionDelJugador, transform(), kLimiteFrames,
                                    kDistanciaDelante, kDistanciaDetras, false))
        return;
    PasoHojasPuerta::Paso(objetivoConsiguido, ultimoEstadoValidado, primerCambio, sondio.get(), puertaDerecha.get(),
                          puertaIzquierda.get(), PasoHojasPuerta::kPasoPulsador);
}

void pulsadorAbreLaPuerta::PonerLuces(const platform::MaterialPtr& material) {
    // Without a material the pieces keep their present look.
    if (!material) return;
    for (const auto* r : {&cable1, &cable2, &cable3, &cable4, &cable5, &cable6, &cable7, &cruz})
        if (platform::MeshRenderer* renderer = r->get()) renderer->setSharedMaterial(material);
}

}  // namespace game
