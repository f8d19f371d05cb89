#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"

namespace platform {
class AudioSource;
class GameObject;
class MeshRenderer;
}  // namespace platform

namespace game {

class interruptorDisparableParaPuerta;

// The switch door: its leaves open while every shootable switch of its two side panels is green. Each restore
// turns one switch red (two once the run is past 20 segments), and each side's cable chain lights from its
// outermost switch inwards as far as the switches are green. Lives on the object "Puerta", whose parent also
// holds both panels; the leaves are its children 0 (right) and 1 (left).
class sorteraPulsadorQueMeAbre final : public platform::ComponentOf<sorteraPulsadorQueMeAbre> {
public:
    static constexpr int kInterruptoresPorLado = 8;
    static constexpr int kCablesPorLado = 10;
    // Segments completed above which two switches are drawn red.
    static constexpr float kTramosParaDosRojos = 20;

    // Switch objects, indices 0 (by the door) to 7 (outermost).
    std::vector<platform::Ref<platform::GameObject>> interruptoresIzq, interruptoresDer;
    // Cable pieces: 0-2 join switch 0 to the door, j + 2 joins switch j to switch j - 1.
    std::vector<platform::Ref<platform::GameObject>> cablesIzq, cablesDer;
    // Switch look; the cross on the door takes them too.
    platform::MaterialPtr MaterialPulsadorRojo, MaterialPulsadorVerde;
    // Unlit and lit cable.
    platform::MaterialPtr MaterialCableRojo, MaterialCableVerde;
    platform::Ref<platform::MeshRenderer> cruzPuerta;
    // Same order as the switch objects; built at creation.
    std::vector<platform::Ref<interruptorDisparableParaPuerta>> interruptoresDisparableParaPuertaDer,
        interruptoresDisparableParaPuertaIzq;
    // Same order as the cable objects; built at creation.
    std::vector<platform::Ref<platform::MeshRenderer>> materialesCablesDer, materialesCablesIzq;
    // The next movement is the first of a change and plays the sound.
    bool primerCambio = true;
    // Target state: every switch green.
    bool puertaAbierta = false;
    platform::Ref<platform::GameObject> puertaIzquierda, puertaDerecha;
    // The state the leaves last reached.
    bool ultimoEstadoValidado = false;
    platform::Ref<platform::AudioSource> sndPuerta;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;

    // Takes the leaves, the sound and the switch and cable components from the objects above. Run at creation;
    // the build runs it too, so every copy of the door carries the storage its lists need.
    void ReunirPiezas();
    void RefrescarNivel();
    // Lights one side's chain: cable j + 2 when switches j..7 are green, cables 0-2 when all eight are.
    void PonerCablesDelColorQueToqueSegunInterruptoresEnEsteLado(
        const std::vector<platform::Ref<platform::MeshRenderer>>& cables,
        const std::vector<platform::Ref<interruptorDisparableParaPuerta>>& interruptores);
    // Right chain, left chain, then the target state; run after a switch is shot.
    void PonerCablesDelColorQueToqueSegunInterruptores();
    bool todoVerde() const;
    // Shows `pulsador` (a switch object with a mesh renderer) green or red.
    void cambiarMaterialPulsador(platform::GameObject& pulsador, bool verde);
};

}  // namespace game
