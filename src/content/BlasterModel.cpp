/*
 * Builds the player's blasters from primitive shapes, together with the templates for the bullets
 * and impacts they use. Plantillas comes first: it makes the templates under the World's template
 * root and stores them in a pool component. Build then makes one blaster per call and copies the
 * bullet and wall impact references from that pool into its CrossbowShoot. The sound clips and
 * animator controllers are created on first use and shared afterwards, while the heat material
 * belongs to a single blaster.
 */
#include "content/BlasterModel.h"

#include <memory>
#include <string>

#include "content/CapasDelJuego.h"
#include "content/EnemyEffects.h"
#include "content/SceneBuilder.h"
#include "content/SceneMaterials.h"
#include "content/Soundtrack.h"
#include "menu/encenderSegunCalidad.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/PrefabPool.h"
#include "platform/core/World.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"
#include "weapons/ControladorBalaJugador.h"
#include "weapons/CrossbowShoot.h"
#include "weapons/PoolBalasExplosiones.h"

namespace game {

using platform::AnimationClip;
using platform::AnimationCurve;
using platform::AnimatorCondition;
using platform::Color;
using platform::GameObject;
using platform::Vector3;
using Property = AnimationClip::Property;
using ClipPtr = std::shared_ptr<const platform::AudioClip>;

namespace {

// The blaster's first frame pitches its pivot to -30 degrees; the model leans the other way so it ends up level.
constexpr float kInclinacionModelo = 30;
constexpr Color kColorBala{0.55f, 1, 1, 1};
constexpr Color kColorChispas{1, 0.8f, 0.4f, 1};

const ClipPtr& ClipDisparo() {
    // The effect is rendered on the first call and kept for the life of the program, so the ten
    // muzzle sources of two blasters play one clip.
    static const ClipPtr clip = Soundtrack::RenderEffect(SoundEffect::BlasterShot);
    return clip;
}

const ClipPtr& ClipRecalentado() {
    static const ClipPtr clip = Soundtrack::RenderEffect(SoundEffect::Overheat);
    return clip;
}

platform::AudioSource& Sonido(GameObject& go, const ClipPtr& clip, float volumen) {
    auto& source = go.AddComponent<platform::AudioSource>();
    source.clip = clip;
    source.volume = volumen;
    // 1 makes the sound fully positional, so it is heard from the hand that holds the blaster.
    source.spatialBlend = 1;
    source.outputGroup = "FX";
    return source;
}

// "Dispara" kicks the pivot back; "Enfriar" shakes it while the heat bleeds off.
std::shared_ptr<const platform::AnimatorController> ControladorBlaster() {
    // The controller only describes states and transitions, so one can serve both blasters; each
    // has its own Animator.
    static const std::shared_ptr<const platform::AnimatorController> shared = [] {
        auto c = std::make_shared<platform::AnimatorController>();
        c->AddTrigger("Dispara");
        c->AddTrigger("Enfriar");
        auto retroceso = std::make_shared<AnimationClip>("Retroceso", 0.1f);
        // The curve moves "Recoill" alone: 2.5 cm back within 0.02 s, then home by 0.1 s. The
        // muzzle and the smoke are siblings of that node and do not move with it.
        retroceso->SetCurve("Recoill", Property::PositionZ,
                            AnimationCurve::Smooth({{0, 0}, {0.02f, -0.025f}, {0.1f, 0}}));
        auto enfriamiento = std::make_shared<AnimationClip>("Enfriamiento", 0.8f);
        // The shake dies away in steps, from 4 mm to 3 mm to 2 mm, and ends at 0 so that the
        // return to rest shows no jump.
        enfriamiento->SetCurve("Recoill", Property::PositionY,
                               AnimationCurve::Smooth({{0, 0}, {0.1f, 0.004f}, {0.2f, -0.004f}, {0.3f, 0.003f},
                                                       {0.4f, -0.003f}, {0.55f, 0.002f}, {0.8f, 0}}));
        c->AddState("Reposo", nullptr);
        c->AddState("Disparo", retroceso);
        c->AddState("Enfriando", enfriamiento);
        // Tested first, so the overheating shot still kicks and the cooling shake follows on the next frame.
        const int dispara = c->AddAnyStateTransition("Disparo", {AnimatorCondition::Trigger("Dispara")});
        // A shot fired within 0.1 s of the last one restarts the kick; without this the state
        // could not be entered again while it is playing.
        c->transition(dispara).canTransitionToSelf = true;
        c->AddAnyStateTransition("Enfriando", {AnimatorCondition::Trigger("Enfriar")});
        // With no condition and an exit time of 1, each clip plays through once and then falls
        // back to rest.
        c->AddTransition("Disparo", "Reposo", {}, 1.0f);
        c->AddTransition("Enfriando", "Reposo", {}, 1.0f);
        return c;
    }();
    return shared;
}

// The wall impact's light only flashes; its sparks fly on.
std::shared_ptr<const platform::AnimatorController> ControladorImpacto() {
    static const std::shared_ptr<const platform::AnimatorController> shared = [] {
        auto c = std::make_shared<platform::AnimatorController>();
        auto destello = std::make_shared<AnimationClip>("Destello", 0.1f);
        // The path names the child node that holds the light, not the clip or state of the same
        // name. The light goes off at 0.08 s, while the sparks live for 0.35 s.
        destello->SetActive("Destello", {{0, true}, {0.08f, false}});
        c->AddState("Destello", destello);
        return c;
    }();
    return shared;
}

// One muzzle flash: a quick spray of sparks that moves with the blaster.
void Fogonazo(GameObject& variante, int nivel) {
    auto& flash = variante.AddComponent<platform::ParticleSystem>();
    flash.loop = false;
    flash.duration = 0.1f;
    flash.emissionRate = 0;
    // Level 0 sprays 4 sparks and level 4 sprays 16. The particle limit uses the same formula, so
    // it never cuts the burst short; the size grows likewise, from 0.03 to 0.078.
    flash.bursts = {{0, 4 + 3 * nivel}};
    flash.maxParticles = 4 + 3 * nivel;
    flash.startLifetime = 0.06f;
    flash.startSpeed = 1.5f;
    flash.startSize = 0.03f + 0.012f * static_cast<float>(nivel);
    flash.endSizeMultiplier = 0.3f;
    flash.shapeAngle = 20;
    flash.worldSpace = false;
    flash.startColor = kColorBala;
}

// The template has two layers: the root carries the body, trigger, trail and controller, and
// "BalaMesh" carries the visible part, so the controller can handle the mesh apart from the rest.
GameObject& Bala() {
    GameObject& bala = SceneBuilder::Node("Bala", &platform::World::Current().TemplatesRoot());
    bala.tag = "bala";
    bala.layer = CapasDelJuego::kBalas;
    // Its own body, so the trigger is never part of whatever carries the store.
    auto& body = bala.AddComponent<platform::Rigidbody>();
    // Gravity and contacts do not move a kinematic body; the bullet goes where code puts it.
    body.isKinematic = true;
    body.useGravity = false;
    auto& volumen = bala.AddComponent<platform::SphereCollider>();
    volumen.isTrigger = true;
    volumen.radius = 0.15f;
    auto& controlador = bala.AddComponent<ControladorBalaJugador>();
    GameObject& malla = SceneBuilder::Node("BalaMesh", bala);
    GameObject& nucleo = SceneBuilder::Node("Nucleo", malla);
    // The glowing sphere is stretched to six times its width along z. The scale sits on this inner
    // node, so "BalaMesh" keeps a scale of one.
    nucleo.transform().setLocalScale({0.25f, 0.25f, 1.5f});
    nucleo.AddComponent<platform::MeshRenderer>(platform::Mesh::Sphere(), EnemyEffects::Glow("Bala", kColorBala));
    auto& trail = bala.AddComponent<platform::TrailRenderer>();
    trail.time = 0.1f;
    trail.startWidth = 0.06f;
    trail.startColor = kColorBala;
    // Only the alpha drops to zero; the hue stays, so the tail fades out without darkening.
    trail.endColor = {kColorBala.r, kColorBala.g, kColorBala.b, 0};
    controlador.balaMesh = &malla.transform();
    controlador.trail = &trail;
    return bala;
}

GameObject& ImpactoPared() {
    GameObject& impacto = SceneBuilder::Node("ImpactoPared", &platform::World::Current().TemplatesRoot());
    auto& chispas = impacto.AddComponent<platform::ParticleSystem>();
    chispas.loop = false;
    chispas.duration = 0.5f;
    chispas.emissionRate = 0;
    chispas.bursts = {{0, 14}};
    chispas.maxParticles = 14;
    chispas.startLifetime = 0.35f;
    chispas.startSpeed = 3;
    chispas.startSize = 0.04f;
    chispas.endSizeMultiplier = 0.2f;
    chispas.shapeAngle = 60;  // sprayed back off the surface, towards the shooter
    chispas.gravityModifier = 0.5f;
    chispas.startColor = kColorChispas;
    GameObject& destello = SceneBuilder::Node("Destello", impacto, {0, 0, 0.1f});
    auto& luz = destello.AddComponent<platform::Light>();
    luz.type = platform::Light::Type::Point;
    luz.color = kColorChispas;
    luz.intensity = 2;
    luz.range = 2.5f;
    impacto.AddComponent<platform::Animator>().controller = ControladorImpacto();
    // The pool is filled last, once the sparks, the light and the animator are in place, so that
    // the copies made ahead have all of them.
    platform::PrefabPool::Current().Prewarm(impacto, BlasterModel::kImpactosPrevios);
    return impacto;
}

GameObject& ImpactoDron() {
    GameObject& impacto = SceneBuilder::Node("ImpactoDron", &platform::World::Current().TemplatesRoot());
    // The burst is switched on inside the template, so a copy needs no further step to show it.
    EnemyEffects::Burst("Explosion", impacto, kColorBala, 24, 0.6f).SetActive(true);
    return impacto;
}

}  // namespace

int BlasterModel::CapasDelDisparo() {
    // Starts with every layer's bit set and clears the excluded ones: bit 10 for bullets and bit
    // 12 for enemy shots. The layers below are found by name, and a negative result is skipped
    // because shifting by it would be undefined.
    int mascara = platform::kAllLayers & ~(1 << CapasDelJuego::kBalas) & ~(1 << CapasDelJuego::kDisparosEnemigos);
    for (const char* capa : {"Ignore Raycast", "Player", "Salvador"})
        if (int l = platform::Layers::NameToLayer(capa); l >= 0) mascara &= ~(1 << l);
    return mascara;
}

// Call it once and pass the result to both blasters: each call adds another pool component, makes
// new templates and prewarms another 112 wall impacts.
PoolBalasExplosiones& BlasterModel::Plantillas(GameObject& holder) {
    auto& pool = holder.AddComponent<PoolBalasExplosiones>();
    pool.balaPrefab = &Bala();
    pool.impactoParedPrefab = &ImpactoPared();
    pool.impactoDronPrefab = &ImpactoDron();
    return pool;
}

// The root carries the shooting component, the overheat sound and the animator. Under it hang
// "Recoill" with everything that kicks, the switched-off "Muzzle" and the switched-off "Humo". The
// component's references are filled in at the end, when all these nodes exist.
GameObject& BlasterModel::Build(GameObject& holster, const SceneMaterials& m, const PoolBalasExplosiones& plantillas,
                                platform::Transform& almacen, bool derecho) {
    GameObject& blaster = SceneBuilder::Node("Blaster", holster);
    auto& arma = blaster.AddComponent<CrossbowShoot>();
    arma.derecho = derecho;

    // Made anew for each blaster, so that the heat of one hand does not tint the other; the
    // materials in `m` are shared.
    auto calor = std::make_shared<platform::Material>("Temperatura", "Unlit");
    calor->setColor({0, 1, 1, 1});
    GameObject& recoil = SceneBuilder::Node("Recoill", blaster);
    GameObject& modelo = SceneBuilder::Node("Modelo", recoil, {0, 0, 0}, {kInclinacionModelo, 0, 0});
    SceneBuilder::Cube("Cuerpo", modelo, {0, 0, 0.05f}, {0.05f, 0.055f, 0.17f}, m.metal, false);
    SceneBuilder::Cube("Culata", modelo, {0, -0.004f, -0.045f}, {0.045f, 0.045f, 0.03f}, m.metal, false);
    SceneBuilder::Cube("Canon", modelo, {0, 0.008f, 0.165f}, {0.028f, 0.028f, 0.07f}, m.metal, false);
    SceneBuilder::Cube("Brillo", modelo, {0, 0.029f, 0.05f}, {0.012f, 0.005f, 0.15f}, m.bordes, false);
    SceneBuilder::Cube("Mira", modelo, {0, 0.036f, -0.01f}, {0.012f, 0.014f, 0.02f}, m.metal, false);
    // Rings round the barrel that glow from cyan to red with the heat.
    for (int i = 0; i < 3; ++i) {
        // The rings sit at 0.145, 0.165 and 0.185, all on the barrel, which spans 0.13 to 0.20.
        // They are 0.036 wide against its 0.028, so they stand out 4 mm on each side.
        const float z = 0.145f + 0.02f * static_cast<float>(i);
        SceneBuilder::Cube("Temperatura" + std::to_string(i), modelo, {0, 0.008f, z}, {0.036f, 0.036f, 0.008f}, calor,
                           false);
    }
    SceneBuilder::Cube("Guardamonte", modelo, {0, -0.047f, 0.03f}, {0.008f, 0.006f, 0.055f}, m.metal, false);
    // The trigger's pivot rests at the origin of its travel.
    GameObject& gatillo = SceneBuilder::Node("Gatillo", modelo, {0, -0.033f, 0.035f});
    GameObject& lengueta = SceneBuilder::Node("Lengueta", gatillo);
    SceneBuilder::Cube("Pieza", lengueta, {0, -0.008f, 0}, {0.007f, 0.018f, 0.007f}, m.bordesCalidos, false);
    // The grip has a node of its own beside the model, with the same lean; being under "Recoill"
    // as well, it kicks together with the body.
    GameObject& mango = SceneBuilder::Node("Mango", recoil, {0, 0, 0}, {kInclinacionModelo, 0, 0});
    SceneBuilder::Cube("Empunadura", mango, {0, -0.065f, -0.028f}, {0.035f, 0.09f, 0.04f}, m.metal, false)
        .transform()
        .setLocalEulerAngles({12, 0, 0});

    // One muzzle flash per effect level, larger as the level rises; only the current level's shows. The muzzle is
    // switched off and on by every shot, which replays the flash and the shot sound.
    GameObject& muzzle = SceneBuilder::Hidden(SceneBuilder::Node("Muzzle", blaster, {0, 0.008f, 0.2f}));
    auto& variants = muzzle.AddComponent<encenderSegunCalidad>();
    // The order must run from lowest to highest level, because the index picks both the slot and
    // the size of the flash.
    platform::Ref<GameObject>* slots[] = {&variants.muyBaja, &variants.baja, &variants.normal, &variants.alta,
                                          &variants.ultra};
    for (int i = 0; i < 5; ++i) {
        GameObject& flash = SceneBuilder::Hidden(SceneBuilder::Node("Nivel" + std::to_string(i), muzzle));
        Fogonazo(flash, i);
        // The source sits on the flash itself, so only the level that is switched on can be heard.
        Sonido(flash, ClipDisparo(), 0.5f).playOnAwake = true;
        *slots[i] = &flash;
    }
    // The shot leaves from the muzzle's origin, at z 0.2, which is the barrel's front end: 0.165 +
    // 0.035. As it is outside "Recoill", the kick does not shift the aim.
    GameObject& boca = SceneBuilder::Node("PosicionDisparo", muzzle);

    GameObject& humo = SceneBuilder::Hidden(SceneBuilder::Node("Humo", blaster, {0, 0.01f, 0.19f}));
    auto& nube = humo.AddComponent<platform::ParticleSystem>();
    nube.loop = false;
    nube.duration = 1;
    // One second at 30 per second gives about 30 puffs, well under the limit of 60.
    nube.emissionRate = 30;
    nube.maxParticles = 60;
    nube.startLifetime = 1.2f;
    nube.startSpeed = 0.12f;
    nube.startSize = 0.03f;
    // Each puff grows from 0.03 to 0.12 as it ages.
    nube.endSizeMultiplier = 4;
    nube.gravityModifier = -0.02f;  // warm smoke drifts up
    nube.shapeAngle = 15;
    nube.worldSpace = false;
    nube.startColor = {0.55f, 0.55f, 0.6f, 0.5f};

    // This source is on the blaster and not under "Muzzle", so switching the muzzle off cannot cut
    // the overheat sound.
    Sonido(blaster, ClipRecalentado(), 0.8f);
    blaster.AddComponent<platform::Animator>().controller = ControladorBlaster();

    arma.balaPrefab = plantillas.balaPrefab;
    arma.impactoParedPrefab = plantillas.impactoParedPrefab;
    arma.posicionDisparo = &boca.transform();
    arma.gatilloModel = &lengueta.transform();
    arma.humoPistola = &humo;
    // The field receives the layers a shot may hit, whatever its name suggests: the ignored ones
    // are the cleared bits.
    arma.layersIgnorados = CapasDelDisparo();
    arma.numBalas = kBalas;
    arma.posicionAlmacen = &almacen;
    arma.velocidadEnfriamiento = kVelocidadEnfriamiento;
    // This is the same material the rings use, so a colour change made through the component shows
    // on all three.
    arma.materialTemperatura = calor;
    return blaster;
}

}  // namespace game
