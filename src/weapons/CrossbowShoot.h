#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/core/Types.h"
#include "platform/input/XR.h"
#include "platform/physics/Layers.h"
#include "platform/render/Material.h"

namespace platform {
class Animator;
class AudioSource;
class Collider;
class GameObject;
class Transform;
}  // namespace platform

namespace game {

class ControladorBalaJugador;
class Enemigo;

// The player's hand-held blaster: it reads its hand's trigger, fires hit-scan shots with a cadence, heats up under
// sustained fire, flies a bullet of its ring to each hit and applies the hit by the tag of what the ray struck.
class CrossbowShoot final : public platform::ComponentOf<CrossbowShoot> {
public:
    // What a shot ray found. The collider is a weak handle: one destroyed while the bullet flies reads null.
    struct ImpactoDisparo {
        platform::Vector3 point{0, 0, 0};
        platform::Vector3 normal{0, 0, 0};
        float distance = 0;
        platform::Ref<platform::Collider> collider;  // null for a miss
    };

    // How far the trigger model slides back at a full pull, units.
    static constexpr float kRecorridoGatillo = 0.01007f;
    // What breaking a bonus target scores.
    static constexpr int kPuntosDiana = 20;

    platform::Ref<platform::GameObject> balaPrefab;
    platform::Ref<platform::GameObject> impactoParedPrefab;
    bool derecho = true;
    platform::Ref<platform::Transform> posicionDisparo;
    platform::Ref<platform::Transform> gatilloModel;
    platform::Ref<platform::GameObject> fire;
    bool primerGatillazo = true;
    platform::Ref<platform::AudioSource> sndRecalentar;
    platform::Ref<platform::GameObject> humoPistola;
    // Handed unchanged to the shot ray: only colliders on these layers are hit.
    int layersIgnorados = platform::kDefaultRaycastLayers;
    platform::Ref<platform::Animator> m_Animator;
    bool puedoDisparar = true;
    platform::WaitForSeconds espera1{0.2f};
    platform::WaitForSeconds espera2unaMano{0.05f};
    platform::WaitForSeconds espera2dosManos{0.1f};
    platform::SequenceHandle corutineDejarDeDisparar;
    platform::Ref<platform::GameObject> explosionInstancia;
    int numBalas = 12;
    std::vector<platform::Ref<ControladorBalaJugador>> balas;
    int balaActual = 0;
    platform::Ref<platform::Transform> posicionAlmacen;
    ImpactoDisparo hit;
    bool enfriandose = false;
    // Heat limit in shots: 45 with one weapon, 17 with two.
    int temperaturaMaxima = 45;
    // Heat lost per second while cooling after an overheat.
    float velocidadEnfriamiento = 20;
    float temperaturaActual = 0;
    platform::MaterialPtr materialTemperatura;

    // (derecho) every time Disparar really fires a shot.
    platform::Event<bool> eventoDisparo;
    // (derecho) when the heat passes temperaturaMaxima.
    platform::Event<bool> eventoRecalentado;
    // At a bullet's arrival when its hit is applied: the collider's tag before the hit, and the enemy that this hit
    // destroyed (its muerto turned true), else null.
    platform::Event<std::string_view, Enemigo*> eventoImpacto;
    // (points) when a hit breaks a bonus target and books it in the score; raised before eventoImpacto.
    platform::Event<int> eventoDiana;
    // (verde) when a hit toggles a door's switch: its colour after the hit.
    platform::Event<bool> eventoInterruptor;

    void Start() override;
    void Update() override;
    // Bullets still flying when the blaster goes away are put back in store, so none is left in mid-air.
    void OnDisable() override;

    void CrearBalas();
    void PosicionarBalas();
    void Disparar();
    platform::Sequence dejarDispararYa();
    platform::Sequence Explotar(ImpactoDisparo registro);

private:
    // The muzzle: posicionDisparo, or the blaster itself when it is unset.
    platform::Transform& Boca() const;
    // The controller that holds this blaster, for its vibration.
    platform::XRNode Mano() const;
    // The bullets' store: posicionAlmacen, or the blaster itself when it is unset.
    platform::Transform& Almacen() const;
    // Step E: what the hit does to the struck collider; returns the enemy it destroyed, if any.
    Enemigo* AplicarImpacto(platform::Collider& collider, const platform::Vector3& punto);
    void EfectoImpacto(const platform::Vector3& punto);

    // The struck collider's tag, kept across the hit (which may retag it); its storage is reused.
    std::string etiquetaImpacto_;
};

}  // namespace game
