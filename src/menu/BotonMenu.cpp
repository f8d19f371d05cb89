/*
 * Handles a shot at a menu button: it locks the button, shows the hit effect, breaks the button if
 * it is destructible, starts the sequence that restores it, and invokes its action. dianasRotas
 * tracks the broken copies, which leave it through the size limit, the end of Restablecer or
 * OnDisable.
 */
#include "menu/BotonMenu.h"

#include <algorithm>

#include "menu/ManagerCalidad.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"

namespace game {

namespace {

bool CalidadMinima() {
    return ManagerCalidad::instance && ManagerCalidad::instance->calidad == ManagerCalidad::muyBaja;
}

void SetActive(const platform::Ref<platform::GameObject>& go, bool active) {
    if (go) go->SetActive(active);
}

}  // namespace

void BotonMenu::Start() {
    esperaParaRestablecer = platform::WaitForSeconds(soyDestruible ? 0.1f : 0.5f);
    esperaParaDesaparecer = platform::WaitForSeconds(4);
}

void BotonMenu::OnEnable() {
    Restaurar();
    // Put away in the middle of a break (the start button hides the menu in the frame it is shot), its return
    // sequence ended with it: it must come back whole.
    SetActive(botonSinRomper, true);
}

// The sequences that would shrink and remove the copies end with the button, so those still out
// are destroyed here.
void BotonMenu::OnDisable() {
    for (const auto& copia : dianasRotas)
        if (copia) Retirar(*copia);
    dianasRotas.clear();
}

void BotonMenu::Restaurar() {
    botonBloqueado = false;
    SetActive(explosion, false);
}

void BotonMenu::DisparoEnBoton(bool meDisparoDerecha) {
    if (botonBloqueado) return;
    botonBloqueado = true;
    // Set before the action is invoked, so that its subscribers can read which hand fired this
    // shot.
    manoDerechaMeDisparo = meDisparoDerecha;
    platform::GameObject* copia = nullptr;
    if (soyDestruible) {
        SetActive(botonSinRomper, false);
        SetActive(explosion, true);
        if (!CalidadMinima()) copia = Romper();
    } else {
        // Off and on again, so that its effect starts over.
        SetActive(explosion, false);
        SetActive(explosion, true);
    }
    // Started before the action, because the action may hide the menu; OnEnable then makes the
    // button whole again.
    StartSequence(Restablecer(copia));
    accionBoton.Invoke();
}

// Returns the new copy, or null without a template, in which case the button just vanishes and
// comes back.
platform::GameObject* BotonMenu::Romper() {
    if (!botonRoto) return nullptr;
    const platform::Transform& origen = botonRoto->transform();
    platform::GameObject& copia = world().Instantiate(*botonRoto, origen.position(), origen.rotation());
    dianasRotas.emplace_back(&copia);
    // A sixth copy makes the size 6, so the oldest is destroyed and five remain.
    if (static_cast<int>(dianasRotas.size()) > kMaxCopiasRotas) {
        if (platform::GameObject* vieja = dianasRotas.front().get()) Retirar(*vieja);
        dianasRotas.erase(dianasRotas.begin());
    }
    copia.SetActive(true);
    // Instantiate was given only a position and a rotation, so the template's world scale is set
    // by hand.
    copia.transform().setLocalScale(origen.lossyScale());
    const platform::Vector3 centro = botonSinRomper ? botonSinRomper->transform().position() : origen.position();
    const platform::Transform& piezas = copia.transform();
    for (int i = 0; i < piezas.childCount(); ++i)
        if (auto* cuerpo = piezas.GetChild(i)->gameObject().GetComponent<platform::Rigidbody>()) {
            // A kinematic body does not react to forces, so the pieces are released before the
            // push.
            cuerpo->isKinematic = false;
            cuerpo->AddExplosionForce(platform::Random::Range(10.0f, 40.0f), centro, 1);
        }
    return &copia;
}

// Holds the copy as a Ref, which is checked again after each wait because the copy may be
// destroyed in between.
platform::Sequence BotonMenu::Restablecer(platform::Ref<platform::GameObject> copia) {
    co_await esperaParaRestablecer;
    botonBloqueado = false;
    if (!soyDestruible) co_return;
    SetActive(botonSinRomper, true);
    co_await esperaParaDesaparecer;
    if (CalidadMinima() || !copia) co_return;
    // t gains 0.5 a second, so the pieces shrink to nothing in about 2 s; at t = 0.25 they are at
    // 0.75 of full scale.
    for (float t = 0; t < 1; t += platform::Time::deltaTime() * 0.5f) {
        // Destroyed meanwhile: the oldest of too many, or the button was put away.
        if (!copia) co_return;
        const platform::Transform& piezas = copia->transform();
        for (int i = 0; i < piezas.childCount(); ++i)
            piezas.GetChild(i)->setLocalScale(platform::Vector3(1, 1, 1) * (1 - t));
        co_await platform::NextFrame{};
    }
    // Taken off the list before it is destroyed, so a finished copy no longer counts towards the
    // limit.
    auto it = std::find(dianasRotas.begin(), dianasRotas.end(), copia);
    if (it != dianasRotas.end()) dianasRotas.erase(it);
    if (platform::GameObject* viva = copia.get()) Retirar(*viva);
}

void BotonMenu::Retirar(platform::GameObject& copia) { world().Destroy(copia); }

}  // namespace game
