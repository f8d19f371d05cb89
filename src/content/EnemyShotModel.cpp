/*
 * Builds a shot as a template object: a kinematic trigger body on the root, a stretched glowing
 * core as a child, then trail, burst and hum. The controller is given pointers to the parts it
 * works with as they are made. The finished shot goes to the pool, which makes copies ahead of the
 * first firing.
 */
#include "content/EnemyShotModel.h"

#include "content/CapasDelJuego.h"
#include "content/EnemyEffects.h"
#include "content/SceneBuilder.h"
#include "content/Soundtrack.h"
#include "enemies/ControladorDisparoDron.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/PrefabPool.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TrailRenderer.h"

namespace game {

using platform::GameObject;

GameObject& EnemyShotModel::Build(const std::string& name, platform::Color color, float velocidad) {
    GameObject& shot = SceneBuilder::Node(name, &platform::World::Current().TemplatesRoot());
    shot.layer = CapasDelJuego::kDisparosEnemigos;
    auto& body = shot.AddComponent<platform::Rigidbody>();
    // Kinematic and a trigger: forces do not bend its path, and it reports overlaps without
    // pushing what it meets.
    body.isKinematic = true;
    body.useGravity = false;
    auto& volume = shot.AddComponent<platform::SphereCollider>();
    volume.isTrigger = true;
    volume.radius = 0.15f;
    auto& controller = shot.AddComponent<ControladorDisparoDron>();
    controller.velocidadDisparo = velocidad;
    controller.m_rigidbody = &body;

    // A bright core that stays readable far down the fogged corridor.
    GameObject& core = SceneBuilder::Node("Nucleo", shot);
    // The stretch is on the child, so the collider, trail and burst on the root keep their own
    // proportions.
    core.transform().setLocalScale({0.22f, 0.22f, 0.5f});
    auto& renderer = core.AddComponent<platform::MeshRenderer>(platform::Mesh::Sphere(), EnemyEffects::Glow("Disparo", color));
    controller.m_renderer = &renderer;
    auto& glow = core.AddComponent<platform::Light>();
    glow.type = platform::Light::Type::Point;
    glow.color = color;
    glow.intensity = 1.2f;
    glow.range = 3;
    auto& trail = shot.AddComponent<platform::TrailRenderer>();
    // At the drone's 14 units per second, a quarter of a second leaves a tail of 3.5 units.
    trail.time = 0.25f;
    trail.startWidth = 0.16f;
    trail.startColor = color;
    // Same colour with zero alpha, so the tail fades out without shifting hue.
    trail.endColor = {color.r, color.g, color.b, 0};
    controller.m_TrailRenderer = &trail;
    controller.explosion = &EnemyEffects::Burst("Explosion", shot, color, 24, 0.6f);

    auto& hum = shot.AddComponent<platform::AudioSource>();
    // Rendered on the first call and shared by every template, whatever its name or colour.
    static const std::shared_ptr<const platform::AudioClip> zumbido = Soundtrack::RenderEffect(SoundEffect::DroneShot);
    hum.clip = zumbido;
    hum.spatialBlend = 1;
    hum.volume = 0.25f;
    hum.outputGroup = "FX";

    // Must stay last: the copies are made from the shot as it stands here.
    platform::PrefabPool::Current().Prewarm(shot, kCopiasPrevias);
    return shot;
}

}  // namespace game
