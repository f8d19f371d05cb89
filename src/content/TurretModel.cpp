#include "content/TurretModel.h"

#include <memory>

#include "content/CapasDelJuego.h"
#include "content/EnemyEffects.h"
#include "content/EnemyShotModel.h"
#include "content/ModuleMaterials.h"
#include "content/SceneBuilder.h"
#include "content/SoundEffect.h"
#include "enemies/ControladorTorreta.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/PrefabPool.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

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

constexpr const char* kNombreDisparo = "DisparoTorreta";
// Animated objects, as paths from the turret's object (which holds the animator).
constexpr const char* kElevador = "Elevador";
constexpr const char* kCanon = "Elevador/Apuntador/EjeRotacion/Cabeza/Canon";
// Rest of the barrel along the head's forward, and how far a shot kicks it back.
constexpr float kCanonReposo = 0.32f, kRetroceso = 0.14f;
// Degrees the barrel is turned back from the sweep axis.
constexpr float kGiroCanon = 82;
// The floor under the placed object.
constexpr float kSuelo = -0.5f;

// Synthesised once per process and shared by every turret of every scene.


std::shared_ptr<AnimationClip> Postura(const char* nombre, float duracion, bool bucle, AnimationCurve altura) {
    auto c = std::make_shared<AnimationClip>(nombre, duracion, bucle);
    c->SetCurve(kElevador, Property::PositionY, std::move(altura));
    return c;
}

std::shared_ptr<const platform::AnimatorController> CrearController() {
    const float abajo = TurretModel::kAlturaEscondida, arriba = TurretModel::kAlturaArriba;
    const float subida = TurretModel::kSegundosSubida, bajada = TurretModel::kSegundosBajada;
    auto c = std::make_shared<platform::AnimatorController>();
    c->AddBool("activado");
    c->AddTrigger("disparar");
    c->AddState("Escondida", Postura("Escondida", 1, true, AnimationCurve::Constant(0, 1, abajo)));
    auto subiendo = Postura("Subiendo", subida, false, AnimationCurve::EaseInOut(0, abajo, subida, arriba));
    subiendo->AddEvent(subida, "PuedoMoverme");
    c->AddState("Subiendo", subiendo);
    c->AddState("Arriba", Postura("Arriba", 1, true, AnimationCurve::Constant(0, 1, arriba)));
    auto disparo = Postura("Disparando", 0.2f, false, AnimationCurve::Constant(0, 0.2f, arriba));
    disparo->SetCurve(kCanon, Property::PositionZ,
                      AnimationCurve::Smooth(
                          {{0, kCanonReposo}, {0.04f, kCanonReposo - kRetroceso}, {0.2f, kCanonReposo}}));
    c->AddState("Disparando", disparo);
    c->AddState("Bajando", Postura("Bajando", bajada, false, AnimationCurve::EaseInOut(0, arriba, bajada, abajo)));

    const auto activado = AnimatorCondition::If("activado");
    const auto desactivado = AnimatorCondition::IfNot("activado");
    c->AddTransition("Escondida", "Subiendo", {activado});
    c->AddTransition("Subiendo", "Bajando", {desactivado});
    c->AddTransition("Subiendo", "Arriba", {}, 1.0f);
    c->AddTransition("Arriba", "Bajando", {desactivado});
    c->AddTransition("Arriba", "Disparando", {AnimatorCondition::Trigger("disparar")});
    c->AddTransition("Disparando", "Bajando", {desactivado});
    c->AddTransition("Disparando", "Arriba", {}, 1.0f);
    c->AddTransition("Bajando", "Subiendo", {activado});
    c->AddTransition("Bajando", "Escondida", {}, 1.0f);
    return c;
}

// Invisible at rest: the flash and the cracks light it, and it adds to what is behind it.
MaterialPtr MaterialEscudo() {
    auto m = std::make_shared<platform::Material>("EscudoTorreta", "Unlit");
    m->renderMode = platform::Material::RenderMode::Additive;
    m->SetColor("_Color", {1, 0.9215686f, 0.01568628f, 0});
    m->SetColor("_EmissionColor", platform::Color::Black());
    return m;
}


// The housing on the floor, with its glowing rim and four feet.
GameObject& Carcasa(GameObject& cuerpo, const ModuleMaterials& m) {
    GameObject& carcasa = SceneBuilder::Node("Carcasa", cuerpo);
    SceneBuilder::Shape("Anillo", carcasa, Mesh::Cylinder(), {0, kSuelo + 0.2f, 0}, {1.2f, 0.2f, 1.2f}, m.enemigo);
    SceneBuilder::Shape("Borde", carcasa, Mesh::Torus(), {0, kSuelo + 0.4f, 0}, {1.5f, 0.5f, 1.5f}, m.acentoEnemigo);
    for (float x : {-0.48f, 0.48f})
        for (float z : {-0.48f, 0.48f})
            SceneBuilder::Shape("Pata", carcasa, Mesh::Cube(), {x, kSuelo + 0.05f, z}, {0.3f, 0.1f, 0.3f}, m.enemigo,
                  {0, 45, 0});
    return carcasa;
}

// The column that lifts the gun; under it the aim, the sweep axis and the head whose forward is the barrel.
GameObject& Elevador(GameObject& cuerpo, ControladorTorreta& torreta, const ModuleMaterials& m) {
    GameObject& elevador = SceneBuilder::Node(kElevador, cuerpo, {0, TurretModel::kAlturaEscondida, 0});
    SceneBuilder::Shape("Columna", elevador, Mesh::Cylinder(), {0, -0.45f, 0}, {0.3f, 0.45f, 0.3f}, m.enemigo);
    GameObject& apuntador = SceneBuilder::Node("Apuntador", elevador);
    GameObject& eje =
        SceneBuilder::Node("EjeRotacion", apuntador, {0, 0, 0}, {0, ControladorTorreta::rotacionMaxima, 0});
    torreta.ejeRotacion = &eje.transform();
    // The aim and the sweep lead the player by 30 + 120 x the music level degrees; turned back by this much, the
    // barrel's sweep centres on the player at the usual level of a track (about 0.43).
    GameObject& cabeza = SceneBuilder::Node("Cabeza", eje, {0, 0, 0}, {0, -kGiroCanon, 0});
    SceneBuilder::Shape("Casco", cabeza, Mesh::Sphere(), {0, 0, 0}, {0.7f, 0.5f, 0.7f}, m.enemigo);
    SceneBuilder::Shape("Franja", cabeza, Mesh::Cylinder(), {0, 0, 0}, {0.72f, 0.03f, 0.72f}, m.acentoEnemigo);
    SceneBuilder::Shape("Ojo", cabeza, Mesh::Sphere(), {0, 0.1f, 0.3f}, {0.26f, 0.18f, 0.14f}, m.ojoEnemigo);
    GameObject& canon = SceneBuilder::Node("Canon", cabeza, {0, -0.04f, kCanonReposo});
    SceneBuilder::Shape("Tubo", canon, Mesh::Cylinder(), {0, 0, 0.28f}, {0.16f, 0.28f, 0.16f}, m.enemigo, {90, 0, 0});
    SceneBuilder::Shape("Boca", canon, Mesh::Torus(), {0, 0, 0.56f}, {0.42f, 0.7f, 0.42f}, m.acentoEnemigo, {90, 0, 0});
    GameObject& punto = SceneBuilder::Node("PuntoDisparo", canon, {0, 0, 0.66f});
    EnemyEffects::Sparks(punto, TurretModel::kColorDisparo, 10, 4, 0.15f, 0.08f, 20);
    torreta.puntoDisparo = &punto.transform();
    return elevador;
}

// The shield: a dome over the housing, inside the turret's body. Its volume is a trigger on the debris layer, so
// it never stops the pieces, the player or enemy shots; with the body's collider off, shots at it ring.
GameObject& Escudo(GameObject& cuerpo, ControladorTorreta& torreta) {
    GameObject& escudo = SceneBuilder::Shape("Escudo", cuerpo, Mesh::Sphere(), {0, kSuelo, 0}, Vector3(2 * TurretModel::kRadioEscudo),
                               MaterialEscudo());
    escudo.tag = "escudo";
    escudo.layer = CapasDelJuego::kPiezas;
    auto& volumen = escudo.AddComponent<platform::SphereCollider>();
    volumen.radius = 0.5f;
    volumen.isTrigger = true;
    EnemyEffects::Sound(escudo, SoundEffect::ShieldHit, 0.8f);
    torreta.escudo = &escudo;
    // Its own material instance now, copied with every copy, so the flash the turret takes at its first frame is ready.
    escudo.GetComponent<platform::MeshRenderer>()->material();
    torreta.efectoEscudo.curvaAnimacionEscudo =
        AnimationCurve::Smooth({{0, 0.6f}, {0.1f, 1.5f}, {0.6f, 0.2f}, {1, 0}});
    GameObject& rotura = SceneBuilder::Node("ParticulasEscudoRoto", cuerpo, {0, kSuelo + 0.5f, 0});
    auto& esquirlas = EnemyEffects::Sparks(rotura, {1, 0.92f, 0.02f, 1}, 40, 4, 0.7f, 0.08f, 180);
    esquirlas.playOnAwake = false;
    esquirlas.gravityModifier = 0.5f;
    esquirlas.shapeRadius = TurretModel::kRadioEscudo;
    torreta.particulasEscudoRoto = &esquirlas;
    return escudo;
}

// The broken turret: pieces with their pivots at the turret's origin, so each rests at local 0 under one parent.
void PartesRotas(GameObject& cuerpo, ControladorTorreta& torreta, const ModuleMaterials& m) {
    struct Pieza {
        const char* nombre;
        MeshPtr malla;
        Vector3 centro, tamano, euler;
        const MaterialPtr* material;
    };
    const Pieza piezas[TurretModel::kPiezas] = {
        {"CarcasaIzquierda", Mesh::Cube(), {-0.32f, kSuelo + 0.18f, 0}, {0.56f, 0.34f, 1.1f}, {0, 0, 0}, &m.enemigo},
        {"CarcasaDerecha", Mesh::Cube(), {0.32f, kSuelo + 0.18f, 0}, {0.56f, 0.34f, 1.1f}, {0, 0, 0}, &m.enemigo},
        {"Borde", Mesh::Cube(), {0, kSuelo + 0.44f, -0.5f}, {0.7f, 0.08f, 0.18f}, {0, 0, 0}, &m.acentoEnemigo},
        {"Columna", Mesh::Cube(), {0, kSuelo + 0.5f, 0.1f}, {0.26f, 0.16f, 0.26f}, {0, 0, 0}, &m.enemigo},
        {"Casco", Mesh::Sphere(), {0, kSuelo + 0.8f, 0}, {0.56f, 0.4f, 0.56f}, {0, 0, 0}, &m.enemigo},
        {"Canon", Mesh::Cylinder(), {0, kSuelo + 0.8f, -0.62f}, {0.12f, 0.26f, 0.12f}, {90, 0, 0}, &m.enemigo},
    };
    GameObject& rotas = SceneBuilder::Node("PartesRotas", cuerpo);
    for (const Pieza& p : piezas) {
        GameObject& pieza = SceneBuilder::Hidden(SceneBuilder::Node(std::string("Pieza") + p.nombre, rotas));
        pieza.tag = "piezaRota";
        pieza.layer = CapasDelJuego::kPiezas;
        auto& cuerpoRigido = pieza.AddComponent<platform::Rigidbody>();
        cuerpoRigido.mass = 3;
        cuerpoRigido.drag = 0.3f;
        cuerpoRigido.angularDrag = 0.5f;
        // A box a little inside the piece's mesh, so the pieces start apart; the barrel lies along z.
        const bool tumbado = p.euler.x != 0;
        const Vector3 caja = tumbado ? Vector3(p.tamano.x, p.tamano.z, 2 * p.tamano.y) : p.tamano;
        SceneBuilder::Box(pieza, caja * 0.9f, false, p.centro);
        SceneBuilder::Shape("Malla", pieza, p.malla, p.centro, p.tamano, *p.material, p.euler);
        torreta.partesRotas.emplace_back(&cuerpoRigido);
    }
}

}  // namespace

GameObject& TurretModel::Disparo() {
    platform::Transform& plantillas = platform::World::Current().TemplatesRoot();
    if (platform::Transform* hecho = plantillas.Find(kNombreDisparo)) return hecho->gameObject();
    GameObject& disparo = EnemyShotModel::Build(kNombreDisparo, kColorDisparo, kVelocidadDisparo);
    platform::PrefabPool::Current().Prewarm(disparo, kCopiasDisparo);
    return disparo;
}

std::shared_ptr<const platform::AnimatorController> TurretModel::Controller() {
    static const std::shared_ptr<const platform::AnimatorController> compartido = CrearController();
    return compartido;
}

GameObject& TurretModel::Build(GameObject& pool, const std::string& nombre, const ModuleMaterials& m) {
    GameObject& placed = SceneBuilder::Hidden(SceneBuilder::Node(nombre, pool));
    // The rise and the hide: a low mechanical knock.
    EnemyEffects::Sound(placed, SoundEffect::ObstacleHit, 0.45f, 0.6f);

    GameObject& cuerpo = SceneBuilder::Node("Torreta", placed);
    cuerpo.tag = "enemigo";
    auto& torreta = cuerpo.AddComponent<ControladorTorreta>();
    SceneBuilder::Box(cuerpo, kTamanoCuerpo, false, kCentroCuerpo);
    EnemyEffects::Sound(cuerpo, SoundEffect::Explosion, 1);
    auto& animator = cuerpo.AddComponent<platform::Animator>();
    animator.controller = Controller();
    torreta.m_Animator = &animator;
    torreta.velocidadGiro = kVelocidadGiro;
    torreta.disparoPrefab = &Disparo();

    torreta.rotadorFalso = &SceneBuilder::Node("RotadorFalso", cuerpo, {0, kAlturaArriba, 0}).transform();
    torreta.partesSinRomper.emplace_back(&Carcasa(cuerpo, m));
    torreta.partesSinRomper.emplace_back(&Elevador(cuerpo, torreta, m));
    Escudo(cuerpo, torreta);
    GameObject& explosion = EnemyEffects::Burst("Explosion", cuerpo, kColorDisparo, 40, 1.5f);
    explosion.transform().setLocalPosition({0, kSuelo + 0.6f, 0});
    torreta.explosion = &explosion;
    PartesRotas(cuerpo, torreta, m);
    return placed;
}

}  // namespace game
