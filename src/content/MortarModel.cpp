#include "content/MortarModel.h"

#include <memory>

#include "content/CapasDelJuego.h"
#include "content/EnemyEffects.h"
#include "content/ModuleMaterials.h"
#include "content/SceneBuilder.h"
#include "content/SoundEffect.h"
#include "enemies/ControladorDisparoDron.h"
#include "enemies/ControladorMortero.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/PrefabPool.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"

namespace game {

using platform::AnimationClip;
using platform::AnimationCurve;
using platform::AnimatorCondition;
using platform::GameObject;
using platform::MaterialPtr;
using platform::Mesh;
using platform::MeshPtr;
using platform::Vector3;
using Property = AnimationClip::Property;

namespace {

constexpr const char* kNombreProyectil = "ProyectilMortero";
// Animated objects, as paths from the mortar's object (which holds the animator).
constexpr const char* kCanon = "MorteroSinRomper/Rotador/Inclinacion/Canon";
constexpr const char* kFogonazo = "MorteroSinRomper/Rotador/Inclinacion/Canon/PuntoDisparo/Fogonazo";
// How far the launch kicks the barrel back along itself.
constexpr float kRetroceso = 0.18f;
// The floor under the mortar's object, and the side wall behind a wall mortar.
constexpr float kSuelo = -0.5f, kPared = -0.7f;

// Synthesised once per process and shared by every mortar of every scene.


std::shared_ptr<const platform::AnimatorController> CrearController() {
    auto c = std::make_shared<platform::AnimatorController>();
    c->AddTrigger("disparar");
    auto reposo = std::make_shared<AnimationClip>("Reposo", 1, true);
    reposo->SetCurve(kCanon, Property::PositionZ, AnimationCurve::Constant(0, 1, 0));
    c->AddState("Reposo", reposo);
    const float t = MortarModel::kMomentoLanzamiento, fin = MortarModel::kSegundosDisparo;
    auto disparo = std::make_shared<AnimationClip>("Disparando", fin, false);
    disparo->SetCurve(kCanon, Property::PositionZ,
                      AnimationCurve::Smooth({{0, 0}, {t, 0}, {t + 0.05f, -kRetroceso}, {t + 0.75f, 0}, {fin, 0}}));
    disparo->SetActive(kFogonazo, {{0, false}, {t, true}, {t + 0.4f, false}});
    disparo->AddEvent(t, "Disparar");
    c->AddState("Disparando", disparo);
    c->AddTransition("Reposo", "Disparando", {AnimatorCondition::Trigger("disparar")});
    c->AddTransition("Disparando", "Reposo", {}, 1.0f);
    return c;
}


// The squat base: an anchor plate that meets a side wall, the drum that stands on the floor, and its glowing rim.
GameObject& Base(GameObject& sinRomper, const ModuleMaterials& m) {
    GameObject& base = SceneBuilder::Node("Base", sinRomper);
    SceneBuilder::Shape("Anclaje", base, Mesh::Cube(), {0, (kPared + kSuelo) / 2 + 0.02f, 0}, {1.4f, 0.28f, 1.4f},
                        m.enemigo);
    SceneBuilder::Shape("Tambor", base, Mesh::Cylinder(), {0, kSuelo + 0.22f, 0}, {1.2f, 0.22f, 1.2f}, m.enemigo);
    SceneBuilder::Shape("Borde", base, Mesh::Torus(), {0, kSuelo + 0.44f, 0}, {1.45f, 0.6f, 1.45f}, m.acentoEnemigo);
    for (float x : {-0.55f, 0.55f})
        for (float z : {-0.55f, 0.55f})
            SceneBuilder::Shape("Perno", base, Mesh::Cylinder(), {x, kSuelo + 0.04f, z}, {0.14f, 0.05f, 0.14f},
                                m.acentoEnemigo);
    return base;
}

// The dome that turns to aim, its visor, and the pitched barrel whose muzzle launches the shells.
GameObject& Rotador(GameObject& sinRomper, ControladorMortero& mortero, const ModuleMaterials& m) {
    GameObject& rotador = SceneBuilder::Node("Rotador", sinRomper, {0, MortarModel::kAlturaPivote, 0}, {0, 180, 0});
    mortero.rotador = &rotador.transform();
    SceneBuilder::Shape("Cupula", rotador, Mesh::Sphere(), {0, 0, 0}, {0.86f, 0.62f, 0.86f}, m.enemigo);
    SceneBuilder::Shape("Visor", rotador, Mesh::Cube(), {0, 0.1f, 0.36f}, {0.36f, 0.07f, 0.1f}, m.ojoEnemigo);
    GameObject& inclinacion = SceneBuilder::Node("Inclinacion", rotador, {0, 0, 0}, {-MortarModel::kElevacion, 0, 0});
    GameObject& canon = SceneBuilder::Node("Canon", inclinacion);
    const float l = MortarModel::kLargoCanon;
    SceneBuilder::Shape("Tubo", canon, Mesh::Cylinder(), {0, 0, l / 2}, {0.24f, l / 2, 0.24f}, m.enemigo, {90, 0, 0});
    SceneBuilder::Shape("Boca", canon, Mesh::Torus(), {0, 0, l - 0.04f}, {0.5f, 0.8f, 0.5f}, m.acentoEnemigo,
                        {90, 0, 0});
    GameObject& punto = SceneBuilder::Node("PuntoDisparo", canon, {0, 0, l});
    mortero.puntoDisparo = &punto.transform();
    GameObject& fogonazo = SceneBuilder::Hidden(SceneBuilder::Node("Fogonazo", punto));
    EnemyEffects::Sparks(fogonazo, MortarModel::kColorProyectil, 14, 3, 0.25f, 0.1f, 25);
    return rotador;
}

// The plate before the floor mortar's front: it takes the low shots and leaves the dome open. Its volume is a
// trigger on the debris layer, so it holds up nothing but the player's shots, which ring on it.
GameObject& Escudo(GameObject& sinRomper, const ModuleMaterials& m) {
    constexpr float alto = 0.7f;
    GameObject& escudo = SceneBuilder::Node("Escudo", sinRomper, {0, kSuelo + alto / 2, -0.92f});
    escudo.tag = "escudo";
    escudo.layer = CapasDelJuego::kPiezas;
    SceneBuilder::Box(escudo, {1.3f, alto, 0.2f}, true);
    SceneBuilder::Shape("Placa", escudo, Mesh::Cube(), {0, 0, 0}, {1.3f, alto, 0.08f}, m.escudo);
    SceneBuilder::Shape("Canto", escudo, Mesh::Cube(), {0, alto / 2, 0}, {1.34f, 0.05f, 0.1f}, m.acentoEnemigo);
    return escudo;
}

// The broken mortar: pieces with their pivots at the mortar's origin, so each rests at local 0 under one parent.
void PartesRotas(GameObject& go, ControladorMortero& mortero, const ModuleMaterials& m) {
    struct Pieza {
        const char* nombre;
        MeshPtr malla;
        Vector3 centro, tamano, euler;
        const MaterialPtr* material;
    };
    const float pivote = MortarModel::kAlturaPivote;
    const Pieza piezas[MortarModel::kPiezas] = {
        {"TamborIzquierdo", Mesh::Cube(), {-0.3f, kSuelo + 0.22f, 0}, {0.56f, 0.4f, 1.1f}, {0, 0, 0}, &m.enemigo},
        {"TamborDerecho", Mesh::Cube(), {0.3f, kSuelo + 0.22f, 0}, {0.56f, 0.4f, 1.1f}, {0, 0, 0}, &m.enemigo},
        {"Borde", Mesh::Cube(), {0, kSuelo + 0.46f, 0.5f}, {0.8f, 0.08f, 0.18f}, {0, 0, 0}, &m.acentoEnemigo},
        {"Anclaje", Mesh::Cube(), {0, (kPared + kSuelo) / 2 + 0.02f, 0}, {1.2f, 0.22f, 1.2f}, {0, 0, 0}, &m.enemigo},
        {"Cupula", Mesh::Sphere(), {0, pivote, 0}, {0.7f, 0.5f, 0.7f}, {0, 0, 0}, &m.enemigo},
        {"Canon", Mesh::Cylinder(), {0, pivote + 0.25f, -0.3f}, {0.2f, 0.3f, 0.2f}, {90, 0, 0}, &m.enemigo},
    };
    GameObject& rotas = SceneBuilder::Node("PartesRotas", go);
    for (const Pieza& p : piezas) {
        GameObject& pieza = SceneBuilder::Hidden(SceneBuilder::Node(std::string("Pieza") + p.nombre, rotas));
        pieza.tag = "piezaRota";
        pieza.layer = CapasDelJuego::kPiezas;
        auto& cuerpo = pieza.AddComponent<platform::Rigidbody>();
        cuerpo.isKinematic = true;
        cuerpo.mass = 3;
        cuerpo.drag = 0.3f;
        cuerpo.angularDrag = 0.5f;
        // A box a little inside the piece's mesh, so the pieces start apart; the barrel lies along z.
        const bool tumbado = p.euler.x != 0;
        const Vector3 caja = tumbado ? Vector3(p.tamano.x, p.tamano.z, 2 * p.tamano.y) : p.tamano;
        SceneBuilder::Box(pieza, caja * 0.9f, false, p.centro);
        SceneBuilder::Shape("Malla", pieza, p.malla, p.centro, p.tamano, *p.material, p.euler);
        mortero.partesRotas.emplace_back(&cuerpo);
    }
}

// The burst a shell leaves where it stops, with an ember that glows while it plays; neither harms anything.
void Estallido(GameObject& proyectil, ControladorDisparoDron& controlador) {
    GameObject& estallido = EnemyEffects::Burst("Explosion", proyectil, MortarModel::kColorProyectil, 36, 1.2f);
    SceneBuilder::Shape("Brasa", estallido, Mesh::Sphere(), {0, 0, 0}, Vector3(2 * MortarModel::kRadioProyectil),
                        EnemyEffects::Glow("BrasaProyectil", {1, 0.3f, 0.05f, 1}));
    controlador.explosion = &estallido;
}

}  // namespace

GameObject& MortarModel::Proyectil() {
    platform::Transform& plantillas = platform::World::Current().TemplatesRoot();
    if (platform::Transform* hecho = plantillas.Find(kNombreProyectil)) return hecho->gameObject();

    GameObject& proyectil = SceneBuilder::Node(kNombreProyectil, &plantillas);
    proyectil.layer = CapasDelJuego::kDisparosEnemigos;
    // Kinematic until its mortar launches it.
    auto& cuerpo = proyectil.AddComponent<platform::Rigidbody>();
    cuerpo.isKinematic = true;
    cuerpo.useGravity = true;
    cuerpo.mass = kMasaProyectil;
    cuerpo.drag = kFrenadoProyectil;
    cuerpo.angularDrag = 1;
    auto& volumen = proyectil.AddComponent<platform::SphereCollider>();
    volumen.isTrigger = true;
    volumen.radius = kRadioProyectil;
    auto& controlador = proyectil.AddComponent<ControladorDisparoDron>();
    controlador.velocidadDisparo = 0;
    controlador.m_rigidbody = &cuerpo;

    // A glowing ball with a light, readable far down the fogged corridor.
    const Vector3 diametro(2 * kRadioProyectil);
    GameObject& nucleo = SceneBuilder::Shape("Nucleo", proyectil, Mesh::Sphere(), {0, 0, 0}, diametro,
                                             EnemyEffects::Glow("Proyectil", kColorProyectil));
    controlador.m_renderer = nucleo.GetComponent<platform::MeshRenderer>();
    auto& luz = nucleo.AddComponent<platform::Light>();
    luz.type = platform::Light::Type::Point;
    luz.color = kColorProyectil;
    luz.intensity = 1.5f;
    luz.range = 4;
    auto& estela = proyectil.AddComponent<platform::TrailRenderer>();
    estela.time = 0.4f;
    estela.startWidth = 0.3f;
    estela.startColor = kColorProyectil;
    estela.endColor = {kColorProyectil.r, kColorProyectil.g, kColorProyectil.b, 0};
    controlador.m_TrailRenderer = &estela;
    Estallido(proyectil, controlador);
    // A low whistle while it flies.
    EnemyEffects::Sound(proyectil, SoundEffect::DroneShot, 0.3f, 0.55f);

    platform::PrefabPool::Current().Prewarm(proyectil, kCopiasProyectil);
    return proyectil;
}

std::shared_ptr<const platform::AnimatorController> MortarModel::Controller() {
    static const std::shared_ptr<const platform::AnimatorController> compartido = CrearController();
    return compartido;
}

GameObject& MortarModel::Build(GameObject& pool, const std::string& nombre, const ModuleMaterials& m) {
    GameObject& go = SceneBuilder::Hidden(SceneBuilder::Node(nombre, pool));
    go.tag = "enemigo";
    auto& mortero = go.AddComponent<ControladorMortero>();
    SceneBuilder::Box(go, kTamanoCuerpo, false, kCentroCuerpo);
    EnemyEffects::Sound(go, SoundEffect::Explosion, 1);
    go.AddComponent<platform::Animator>().controller = Controller();
    mortero.disparoPrefab = &Proyectil();

    GameObject& sinRomper = SceneBuilder::Node("MorteroSinRomper", go);
    mortero.morteroSinRomper = &sinRomper;
    mortero.baseMortero = &Base(sinRomper, m);
    Rotador(sinRomper, mortero, m);
    mortero.escudo = &Escudo(sinRomper, m);
    mortero.rotadorFalso = &SceneBuilder::Node("RotadorFalso", go, {0, kAlturaPivote, 0}).transform();
    PartesRotas(go, mortero, m);
    GameObject& explosion = EnemyEffects::Burst("Explosion", go, kColorProyectil, 48, 1.8f);
    explosion.transform().setLocalPosition({0, kAlturaPivote, 0});
    mortero.explosion = &explosion;
    return go;
}

}  // namespace game
