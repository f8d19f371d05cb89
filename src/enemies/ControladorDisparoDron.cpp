#include "enemies/ControladorDisparoDron.h"

#include "flow/PlayerVR.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/PrefabPool.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConstantForce.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TrailRenderer.h"

namespace game {

void ControladorDisparoDron::Awake() {
    if (m_rigidbody) cinematicoAlNacer_ = m_rigidbody->isKinematic;
}

void ControladorDisparoDron::OnEnable() {
    // A reused copy starts as the template did: flying, visible, its burst off.
    explotado_ = false;
    if (m_rigidbody) m_rigidbody->isKinematic = cinematicoAlNacer_;
    if (m_renderer) m_renderer->setEnabled(true);
    if (auto* volumen = GetComponent<platform::Collider>()) volumen->setEnabled(true);
    if (m_TrailRenderer) {
        m_TrailRenderer->Clear();
        m_TrailRenderer->setEnabled(true);
    }
    if (explosion) explosion->SetActive(false);
    // A shot its launcher made dynamic flies by physics and keeps accelerating under its constant force.
    if (auto* force = GetComponent<platform::ConstantForce>())
        force->setEnabled(m_rigidbody && !m_rigidbody->isKinematic);
    m_AudioSource = GetComponent<platform::AudioSource>();
    if (m_AudioSource) m_AudioSource->Play();
}

void ControladorDisparoDron::Update() {
    if (!explotado_ && m_rigidbody && m_rigidbody->isKinematic)
        transform().Translate(transform().forward() * (velocidadDisparo * platform::Time::deltaTime()),
                              platform::Space::World);
    PlayerVR* player = PlayerVR::instance;
    // Shots vanish when the run returns to the menu.
    if (player && player->estadoActual == PlayerVR::enMenu && !player->modoLab) {
        platform::PrefabPool::Current().Despawn(gameObject());
        return;
    }
    // A miss that the running player has left far behind is never seen again: its copy goes back to the pool.
    if (!explotado_ && player && player->cabeza &&
        transform().position().z < player->cabeza->position().z - kDistanciaDetrasParaRetirar)
        platform::PrefabPool::Current().Despawn(gameObject());
}

void ControladorDisparoDron::OnTriggerEnter(platform::Collider& other) {
    if (explotado_) return;
    platform::GameObject& go = other.gameObject();
    if (go.CompareTag("enemigo") || go.CompareTag("salvador")) return;
    explotado_ = true;
    // A shot that hits the player stays visible where it stopped; one that burst elsewhere is gone, so it no
    // longer harms anything it meets while its burst plays.
    if (go.layer != platform::Layers::NameToLayer("Player")) {
        if (m_renderer) m_renderer->setEnabled(false);
        if (auto* volumen = GetComponent<platform::Collider>()) volumen->setEnabled(false);
    }
    if (explosion) explosion->SetActive(true);
    if (m_TrailRenderer) m_TrailRenderer->setEnabled(false);
    if (m_rigidbody) m_rigidbody->isKinematic = true;
    if (m_AudioSource) m_AudioSource->Stop();
    platform::PrefabPool::Current().Despawn(gameObject(), 2);
}

}  // namespace game
