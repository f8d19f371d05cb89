/*
 * Runs a door that opens when its switches are green. RefrescarNivel closes it, paints the
 * switches green and draws one or two red. PonerCablesDelColorQueToqueSegunInterruptores then
 * recolours both cable chains and sets puertaAbierta, and Update moves the leaves towards that
 * target. ReunirPiezas has to fill the component lists first, since the other methods work on
 * those.
 */
#include "mechanisms/sorteraPulsadorQueMeAbre.h"

#include "flow/PlayerVR.h"
#include "mechanisms/PasoHojasPuerta.h"
#include "mechanisms/interruptorDisparableParaPuerta.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"
#include "score/Puntos.h"

namespace game {

using platform::GameObject;
using platform::MeshRenderer;
using platform::Ref;

namespace {
// A missing renderer or material leaves the look as it is.
void PonerMaterial(MeshRenderer* renderer, const platform::MaterialPtr& material) {
    if (renderer && material) renderer->setSharedMaterial(material);
}

// An index past the end or an empty entry counts as not green, which breaks the cable chain there.
bool Verde(const std::vector<Ref<interruptorDisparableParaPuerta>>& interruptores, std::size_t i) {
    const interruptorDisparableParaPuerta* s = i < interruptores.size() ? interruptores[i].get() : nullptr;
    return s && s->verde;
}
// Refills in place: a copy's list already has the room.
template <class T>
void Componentes(const std::vector<Ref<GameObject>>& objetos, std::vector<Ref<T>>& destino) {
    destino.clear();
    // An empty object still adds a null entry, so index i means the same piece in both lists.
    for (const auto& o : objetos) destino.emplace_back(o ? o->GetComponent<T>() : nullptr);
}
}  // namespace

void sorteraPulsadorQueMeAbre::Awake() { ReunirPiezas(); }

// Can be run again: the leaves are looked up afresh and each list is cleared before it is
// refilled.
void sorteraPulsadorQueMeAbre::ReunirPiezas() {
    platform::Transform& t = transform();
    puertaDerecha = t.childCount() > 0 ? &t.GetChild(0)->gameObject() : nullptr;
    puertaIzquierda = t.childCount() > 1 ? &t.GetChild(1)->gameObject() : nullptr;
    sndPuerta = GetComponent<platform::AudioSource>();
    Componentes(interruptoresDer, interruptoresDisparableParaPuertaDer);
    Componentes(interruptoresIzq, interruptoresDisparableParaPuertaIzq);
    Componentes(cablesDer, materialesCablesDer);
    Componentes(cablesIzq, materialesCablesIzq);
}

void sorteraPulsadorQueMeAbre::OnEnable() { RefrescarNivel(); }

void sorteraPulsadorQueMeAbre::Start() {
    if (PlayerVR* player = PlayerVR::instance)
        player->eventoRestaurar.Subscribe(this, &sorteraPulsadorQueMeAbre::RefrescarNivel);
    RefrescarNivel();
}

void sorteraPulsadorQueMeAbre::Update() {
    if (PasoHojasPuerta::Quieta(puertaAbierta, ultimoEstadoValidado, puertaDerecha.get())) return;
    // Sonido gets primerCambio before Mover, which is handed the same flag together with the state
    // the leaves last reached.
    PasoHojasPuerta::Sonido(primerCambio, sndPuerta.get());
    PonerMaterial(cruzPuerta.get(), puertaAbierta ? MaterialPulsadorVerde : MaterialPulsadorRojo);
    PasoHojasPuerta::Mover(puertaAbierta, ultimoEstadoValidado, primerCambio, puertaDerecha.get(),
                           puertaIzquierda.get(), PasoHojasPuerta::kPasoPulsador);
}

void sorteraPulsadorQueMeAbre::RefrescarNivel() {
    // The reached state is set to closed along with the leaves themselves, and primerCambio is
    // armed for the next opening.
    ultimoEstadoValidado = false;
    primerCambio = true;
    puertaAbierta = false;
    PonerMaterial(cruzPuerta.get(), MaterialPulsadorRojo);
    PasoHojasPuerta::Cerrar(puertaDerecha.get(), puertaIzquierda.get());
    for (const auto* cables : {&materialesCablesDer, &materialesCablesIzq})
        for (const auto& c : *cables) PonerMaterial(c.get(), MaterialCableRojo);

    auto ponerTodos = [this](const std::vector<Ref<GameObject>>& objetos,
                             const std::vector<Ref<interruptorDisparableParaPuerta>>& interruptores) {
        // The look and the verde flag are set together, because the cables and the door go by the
        // flag while the player sees the material.
        for (std::size_t i = 0; i < objetos.size(); ++i) {
            if (GameObject* o = objetos[i].get()) cambiarMaterialPulsador(*o, true);
            if (i < interruptores.size() && interruptores[i]) interruptores[i]->verde = true;
        }
    };
    ponerTodos(interruptoresIzq, interruptoresDisparableParaPuertaIzq);
    ponerTodos(interruptoresDer, interruptoresDisparableParaPuertaDer);

    // Strictly above the limit: 20 completed segments still give one red switch, 21 give two.
    // Without a Puntos instance there is one.
    const int rojos = Puntos::instance && Puntos::instance->tramosCompletados > kTramosParaDosRojos ? 2 : 1;
    // The draws are independent, so both can land on the same switch and leave just one red.
    for (int r = 0; r < rojos; ++r) {
        const bool izquierda = platform::Random::value() < 0.5f;
        const auto& objetos = izquierda ? interruptoresIzq : interruptoresDer;
        const auto& interruptores = izquierda ? interruptoresDisparableParaPuertaIzq : interruptoresDisparableParaPuertaDer;
        // A side without switches uses up its draw without turning anything red.
        if (objetos.empty()) continue;
        const auto i = static_cast<std::size_t>(platform::Random::RangeExclusive(0, static_cast<int>(objetos.size())));
        if (GameObject* o = objetos[i].get()) cambiarMaterialPulsador(*o, false);
        if (i < interruptores.size() && interruptores[i]) interruptores[i]->verde = false;
    }
    // Comes after the draws, since cable colours and puertaAbierta are worked out from the verde
    // flags.
    PonerCablesDelColorQueToqueSegunInterruptores();
}

void sorteraPulsadorQueMeAbre::PonerCablesDelColorQueToqueSegunInterruptoresEnEsteLado(
    const std::vector<Ref<MeshRenderer>>& cables, const std::vector<Ref<interruptorDisparableParaPuerta>>& interruptores) {
    // All cables go unlit first, so a chain that has become shorter leaves no lit piece behind.
    for (const auto& c : cables) PonerMaterial(c.get(), MaterialCableRojo);
    auto encender = [&](std::size_t cable) {
        if (cable < cables.size()) PonerMaterial(cables[cable].get(), MaterialCableVerde);
    };
    const std::size_t ultimo = kInterruptoresPorLado - 1;
    bool verdesHastaElFinal = true;  // switches j..7 are all green
    // Walks inwards from the outermost switch. With 7, 6 and 5 green and 4 red, cables 9, 8 and 7
    // light and the rest stay unlit; with 7 red, none light. The loop stops at 1, so the unsigned
    // index never passes below zero.
    for (std::size_t j = ultimo; j >= 1; --j) {
        verdesHastaElFinal = verdesHastaElFinal && Verde(interruptores, j);
        if (verdesHastaElFinal) encender(j + 2);
    }
    if (verdesHastaElFinal && Verde(interruptores, 0))
        for (std::size_t cable : {0u, 1u, 2u}) encender(cable);
}

void sorteraPulsadorQueMeAbre::PonerCablesDelColorQueToqueSegunInterruptores() {
    PonerCablesDelColorQueToqueSegunInterruptoresEnEsteLado(materialesCablesDer, interruptoresDisparableParaPuertaDer);
    PonerCablesDelColorQueToqueSegunInterruptoresEnEsteLado(materialesCablesIzq, interruptoresDisparableParaPuertaIzq);
    puertaAbierta = todoVerde();
}

// Empty entries are skipped, so they do not hold the door shut, and with no switches at all the
// answer is true.
bool sorteraPulsadorQueMeAbre::todoVerde() const {
    for (const auto* lado : {&interruptoresDisparableParaPuertaDer, &interruptoresDisparableParaPuertaIzq})
        for (const auto& s : *lado)
            if (s && !s->verde) return false;
    return true;
}

void sorteraPulsadorQueMeAbre::cambiarMaterialPulsador(GameObject& pulsador, bool verde) {
    PonerMaterial(pulsador.GetComponent<MeshRenderer>(), verde ? MaterialPulsadorVerde : MaterialPulsadorRojo);
}

}  // namespace game
