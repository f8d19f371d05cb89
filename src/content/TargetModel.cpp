#include "content/TargetModel.h"

#include <cmath>
#include <memory>

#include "content/CapasDelJuego.h"
#include "content/EnemyEffects.h"
#include "content/ModuleMaterials.h"
#include "content/SceneBuilder.h"
#include "content/SceneMaterials.h"
#include "content/SoundEffect.h"
#include "enemies/DisparadorTargets.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Mathf.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"

namespace game {

using platform::AnimationClip;
using platform::AnimationCurve;
using platform::AnimatorCondition;
using platform::GameObject;
using platform::MaterialPtr;
using platform::Mesh;
using platform::Vector3;
using Property = AnimationClip::Property;

namespace {

// Paths from the housing, which holds the animator.
constexpr const char* kDiana = "Diana";
constexpr const char* kLuz = "Luz";

constexpr platform::Color kRojo{1, 0.12f, 0.2f, 1};
constexpr platform::Color kBlanco{1, 0.95f, 0.9f, 1};

// Shared by every target of every scene; nothing changes them during play.
const MaterialPtr& Rojo() {
    static const MaterialPtr m = EnemyEffects::Glow("DianaRoja", kRojo);
    return m;
}
const MaterialPtr& Blanco() {
    static const MaterialPtr m = EnemyEffects::Glow("DianaBlanca", kBlanco);
    return m;
}


std::shared_ptr<AnimationClip> Postura(const char* nombre, float duracion, bool bucle, AnimationCurve z, bool luz) {
    auto c = std::make_shared<AnimationClip>(nombre, duracion, bucle);
    c->SetCurve(kDiana, Property::PositionZ, std::move(z));
    c->SetActive(kLuz, {{0, luz}});
    return c;
}

std::shared_ptr<const platform::AnimatorController> CrearController() {
    const float cerrada = TargetModel::kZCerrada, abierta = TargetModel::kZAbierta;
    const float s = TargetModel::kSegundosApertura;
    auto c = std::make_shared<platform::AnimatorController>();
    c->AddBool("Empezar");
    c->AddState("Cerrada", Postura("Cerrada", 1, true, AnimationCurve::Constant(0, 1, cerrada), false));
    c->AddState("Abriendo", Postura("Abriendo", s, false, AnimationCurve::EaseInOut(0, cerrada, s, abierta), true));
    c->AddState("Abierta", Postura("Abierta", 1, true, AnimationCurve::Constant(0, 1, abierta), true));
    const auto empezar = AnimatorCondition::If("Empezar");
    const auto parar = AnimatorCondition::IfNot("Empezar");
    c->AddTransition("Cerrada", "Abriendo", {empezar});
    c->AddTransition("Abriendo", "Cerrada", {parar});
    c->AddTransition("Abriendo", "Abierta", {}, 1.0f);
    c->AddTransition("Abierta", "Cerrada", {parar});
    return c;
}

// Sparks blown out of the ring along the disc's path, and a white flash where they start. No light: the restore
// leaves the effect switched on.
GameObject& Explosion(GameObject& diana) {
    GameObject& efecto = SceneBuilder::Hidden(SceneBuilder::Node("EfectoExplosion", diana));
    for (platform::ParticleSystem* p :
         {&EnemyEffects::Sparks(SceneBuilder::Node("Chispas", efecto), kRojo, 48, 8, 0.7f, 0.12f, 30),
          &EnemyEffects::Sparks(SceneBuilder::Node("Destello", efecto), kBlanco, 16, 2.5f, 0.35f, 0.35f, 180)}) {
        p->endSizeMultiplier = 0.2f;
        p->shapeRadius = 0.3f;
        p->gravityModifier = 0.4f;
    }
    return efecto;
}

// The face, in the disc's frame (its y is the disc's axis): a white rim with notches, a red disc with a white cross,
// and a white bullseye; rim and disc turn against each other.
GameObject& Cara(GameObject& disco, DisparadorTargets& d, const ModuleMaterials& m, const SceneMaterials& e) {
    GameObject& cara = SceneBuilder::Node("DianaSinRomper", disco);
    SceneBuilder::Shape("Dorso", cara, Mesh::Cylinder(), {0, -0.05f, 0}, {1.2f, 0.03f, 1.2f}, e.metal);
    GameObject& borde = SceneBuilder::Node("DiscoBordeCentro", cara);
    SceneBuilder::Shape("Aro", borde, Mesh::Cylinder(), {0, 0, 0}, {TargetModel::kDiametroDisco, 0.03f, TargetModel::kDiametroDisco},
                        m.diana);
    for (int i = 0; i < 4; ++i) {
        const float a = platform::Mathf::Deg2Rad * 90.0f * static_cast<float>(i);
        SceneBuilder::Shape("Muesca", borde, Mesh::Cube(), {0.56f * std::cos(a), 0.03f, 0.56f * std::sin(a)},
                            {0.12f, 0.04f, 0.12f}, Rojo(), {0, 45, 0});
    }
    GameObject& medio = SceneBuilder::Node("DiscoMedio", cara, {0, 0.04f, 0});
    SceneBuilder::Shape("Disco", medio, Mesh::Cylinder(), {0, 0, 0}, {0.95f, 0.02f, 0.95f}, Rojo());
    SceneBuilder::Shape("BarraX", medio, Mesh::Cube(), {0, 0.03f, 0}, {0.85f, 0.02f, 0.07f}, Blanco());
    SceneBuilder::Shape("BarraZ", medio, Mesh::Cube(), {0, 0.03f, 0}, {0.07f, 0.02f, 0.85f}, Blanco());
    SceneBuilder::Shape("Centro", cara, Mesh::Cylinder(), {0, 0.1f, 0}, {0.3f, 0.03f, 0.3f}, Blanco());
    d.dianaSinRomper = &cara;
    d.discoBordeCentro = &borde.transform();
    d.discoMedio = &medio.transform();
    return cara;
}

// The broken face: six wedges around the axis, resting just in front of the disc's collider so that they never
// start inside it.
void Rota(GameObject& disco, DisparadorTargets& d) {
    GameObject& rota = SceneBuilder::Hidden(SceneBuilder::Node("DianaRota", disco, {0, 0.24f, 0}));
    const Vector3 tamano{0.36f, 0.07f, 0.5f};
    for (int i = 0; i < TargetModel::kPiezas; ++i) {
        const float grados = 60.0f * static_cast<float>(i);
        const float a = platform::Mathf::Deg2Rad * grados;
        GameObject& pieza = SceneBuilder::Node("Trozo" + std::to_string(i + 1), rota,
                                               {0.33f * std::sin(a), 0, 0.33f * std::cos(a)}, {0, grados, 0});
        pieza.tag = "piezaRota";
        pieza.layer = CapasDelJuego::kPiezas;
        auto& cuerpo = pieza.AddComponent<platform::Rigidbody>();
        cuerpo.isKinematic = true;
        // Heavy enough that the shot's push sends them a few metres, not down the corridor.
        cuerpo.mass = 2;
        cuerpo.angularDrag = 0.5f;
        SceneBuilder::Box(pieza, tamano);
        SceneBuilder::Shape("Malla", pieza, Mesh::Cube(), {0, 0, 0}, tamano, i % 2 == 0 ? Rojo() : Blanco());
        d.partesDiscoRoto.emplace_back(&cuerpo);
    }
    d.dianaRota = &rota;
    d.GrabarPosicionesPartes();
}

}  // namespace

std::shared_ptr<const platform::AnimatorController> TargetModel::Controller() {
    static const std::shared_ptr<const platform::AnimatorController> compartido = CrearController();
    return compartido;
}

// A band under about half its range keeps the disc in; an ordinary beat brings it out (and holds it there a
// moment) and the loudest hits push it all the way.
AnimationCurve TargetModel::Curva() {
    return AnimationCurve::Smooth({{0, 0}, {0.55f, 0.2f}, {0.78f, 0.5f}, {1, 1}});
}

DisparadorTargets& TargetModel::Build(GameObject& padre, const std::string& nombre, const Vector3& posicion,
                                      float yaw, const ModuleMaterials& m, const SceneMaterials& e) {
    GameObject& soporte = SceneBuilder::Node("Soporte" + nombre, padre, posicion, {0, yaw, 0});
    auto& animator = soporte.AddComponent<platform::Animator>();
    animator.controller = Controller();
    // The ring lies in the housing's xy plane, around the disc's way out.
    SceneBuilder::Shape("Fondo", soporte, Mesh::Cylinder(), {0, 0, -0.05f}, {2.3f, 0.04f, 2.3f}, e.metal, {90, 0, 0});
    SceneBuilder::Shape("Marco", soporte, Mesh::Torus(), {0, 0, 0.05f}, {2.6f, 2.6f, 2.6f}, e.metal, {90, 0, 0});
    SceneBuilder::Shape(kLuz, soporte, Mesh::Torus(), {0, 0, 0.12f}, {2.2f, 1.2f, 2.2f}, m.acentoEnemigo, {90, 0, 0});

    GameObject& diana = SceneBuilder::Node(kDiana, soporte, {0, 0, kZCerrada});
    auto& d = diana.AddComponent<DisparadorTargets>();
    d.curvaAnimacion = Curva();
    d.velocidadAnimacion = 1;
    EnemyEffects::Sound(diana, SoundEffect::Explosion, 0.7f, 1.6f);

    // The disc first: it is what pops out. Turned so its y, the face's axis, runs along the way out.
    GameObject& disco = SceneBuilder::Node("Disco", diana, {0, 0, DisparadorTargets::kZReposo}, {90, 0, 0});
    disco.tag = "targetBonus";
    disco.layer = CapasDelJuego::kPiezas;
    SceneBuilder::Box(disco, {kDiametroDisco, 0.3f, kDiametroDisco});
    Cara(disco, d, m, e);
    Rota(disco, d);
    d.efectoExplosion = &Explosion(diana);
    return d;
}

}  // namespace game
