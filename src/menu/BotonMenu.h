#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"

namespace platform {
class GameObject;
}

namespace game {

// A menu button the player shoots. An accepted hit locks it, runs its action in the same frame and shows its hit
// effect; a destructible one breaks into flying pieces and is back 0.1 s later, its pieces shrinking away after 4 s.
class BotonMenu final : public platform::ComponentOf<BotonMenu> {
public:
    // Invoked on every accepted hit; the scene subscribes the menu operation the button stands for.
    platform::Event<> accionBoton;
    // Of the last accepted hit: the right-hand blaster fired it.
    bool manoDerechaMeDisparo = false;
    // On the weapon-mode buttons: the mode this one selects (true on the two-weapon button).
    bool dosArmas = false;
    platform::Ref<platform::GameObject> botonSinRomper;
    // Template of the broken button: its children carry the rigid bodies of the pieces.
    platform::Ref<platform::GameObject> botonRoto;
    platform::Ref<platform::GameObject> explosion;
    bool botonBloqueado = false;
    platform::WaitForSeconds esperaParaRestablecer{0.5f};
    platform::WaitForSeconds esperaParaDesaparecer{4};
    bool soyDestruible = false;
    // Broken copies still out, oldest first; never more than kMaxCopiasRotas.
    std::vector<platform::Ref<platform::GameObject>> dianasRotas;

    static constexpr int kMaxCopiasRotas = 5;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    // A shot of the right-hand (`meDisparoDerecha`) or left-hand blaster hit this button's collider.
    void DisparoEnBoton(bool meDisparoDerecha);
    // Unlocked, with the hit effect hidden.
    void Restaurar();

private:
    platform::GameObject* Romper();
    platform::Sequence Restablecer(platform::Ref<platform::GameObject> copia);
    void Retirar(platform::GameObject& copia);
};

}  // namespace game
