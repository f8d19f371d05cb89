#include "content/MineModel.h"

#include <cmath>
#include <memory>

#include <glm/geometric.hpp>

#include "content/EnemyEffects.h"
#include "content/EnemyShotModel.h"
#include "content/ModuleMaterials.h"
#include "content/SceneBuilder.h"
#include "content/SoundEffect.h"
#include "enemies/ControladorMina.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Quaternions.h"
#include "platform/core/PrefabPool.h"
#include "platform/core/World.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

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

constexpr const char* kNombreDisparo = "DisparoMina";
// Animated objects, as paths from the mine's object (which holds the animator).
constexpr const char* kPuas = "Cuerpo/Puas";
constexpr const char* kEscudo = "Cuerpo/Escudo";
// The face sits on the ball's +z, just proud of its surface.
constexpr float kCara = 0.47f;

// Synthesised once per process and shared by every mine of every scene.


// One turn of the spikes every `segundos`.
std::shared_ptr<AnimationClip> Giro(const char* nombre, float segundos, bool escudoArriba) {
    auto c = std::make_shared<AnimationClip>(nombre, segundos, true);
    c->SetCurve(kPuas, Property::EulerY, AnimationCurve::Linear(0, 0, segundos, 360));
    c->SetActive(kEscudo, {{0, escudoArriba}});
    return c;
}

std::shared_ptr<const platform::AnimatorController> CrearController() {
    auto c = std::make_shared<platform::AnimatorController>();
    c->AddBool("objetivoConseguido");
    c->AddState("Tranquila", Giro("Tranquila", 8, true));
    auto furiosa = Giro("Furiosa", 0.8f, false);
    // The spikes bristle twice per turn.
    const AnimationCurve erizado = AnimationCurve::Smooth({{0, 1}, {0.2f, 1.18f}, {0.4f, 1}, {0.6f, 1.18f}, {0.8f, 1}});
    furiosa->SetLocalScale(kPuas, erizado, erizado, erizado);
    c->AddState("Furiosa", furiosa);
    c->AddTransition("Tranquila", "Furiosa", {AnimatorCondition::If("objetivoConseguido")}, std::nullopt, 0.15f);
    c->AddTransition("Furiosa", "Tranquila", {AnimatorCondition::IfNot("objetivoConseguido")}, std::nullopt, 0.3f);
    return c;
}

// Invisible at rest: the flash and the cracks light it, and it adds to what is behind it.
MaterialPtr MaterialEscudo() {
    auto m = std::make_shared<platform::Material>("EscudoMina", "Unlit");
    m->renderMode = platform::Material::RenderMode::Additive;
    m->SetColor("_Color", {1, 0.9215686f, 0.01568628f, 0});
    m->SetColor("_EmissionColor", platform::Color::Black());
    return m;
}

// The bubble's faint skin that shows the shield is up.
const MaterialPtr& MaterialBurbuja() {
    static const MaterialPtr m = [] {
        auto b = std::make_shared<platform::Material>("BurbujaMina", "Unlit");
        b->renderMode = platform::Material::RenderMode::Additive;
        b->SetColor("_Color", {0.25f, 0.65f, 1, 0.22f});
        return b;
    }();
    return m;
}

// Shared by both faces and lights of every mine.
const MaterialPtr& Blanco() {
    static const MaterialPtr m = EnemyEffects::Glow("MinaBlanco", {1, 1, 1, 1});
    return m;
}
const MaterialPtr& Rojo() {
    static const MaterialPtr m = EnemyEffects::Glow("MinaRojo", {1, 0.08f, 0.05f, 1});
    return m;
}

// Turns a cone (apex along +y) to point along `d`.
Vector3 EulerHacia(const Vector3& d) {
    const Vector3 arriba = std::fabs(d.y) > 0.9f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
    const platform::Quaternion q =
        platform::Quaternions::LookRotation(d, arriba) * platform::Quaternions::Euler(90, 0, 0);
    return platform::Quaternions::ToEuler(q);
}

// The ball, its band and its spikes: along the axes and the diagonals.
void Bola(GameObject& cuerpo, const ModuleMaterials& m) {
    SceneBuilder::Shape("Nucleo", cuerpo, Mesh::Sphere(), {0, 0, 0}, Vector3(1), m.enemigo);
    // Round the face like a halo, clear of it.
    SceneBuilder::Shape("Franja", cuerpo, Mesh::Torus(), {0, 0, 0}, {1.22f, 0.7f, 1.22f}, m.acentoEnemigo, {90, 0, 0});
    GameObject& puas = SceneBuilder::Node("Puas", cuerpo);
    const Vector3 direcciones[] = {{1, 0, 0},  {-1, 0, 0},  {0, 1, 0},  {0, -1, 0},   {0, 0, 1},  {0, 0, -1},
                                   {1, 1, 1},  {1, 1, -1},  {1, -1, 1}, {1, -1, -1},  {-1, 1, 1}, {-1, 1, -1},
                                   {-1, -1, 1}, {-1, -1, -1}};
    for (const Vector3& d : direcciones) {
        const Vector3 u = glm::normalize(d);
        // The face keeps its spike-free patch on +z.
        if (u.z > 0.99f) continue;
        SceneBuilder::Shape("Pua", puas, Mesh::Cone(), u * 0.58f, {0.16f, 0.3f, 0.16f}, m.acentoEnemigo, EulerHacia(u));
    }
    SceneBuilder::Shape("Antena", cuerpo, Mesh::Cylinder(), {0, 0.56f, 0}, {0.04f, 0.08f, 0.04f}, m.enemigo);
}

// Happy: two glowing "^" eyes. Angry: two red slits under frowning brows, their inner ends low.
void Caras(GameObject& cuerpo, ControladorMina& mina, const ModuleMaterials& m) {
    GameObject& feliz = SceneBuilder::Node("OjoFeliz", cuerpo, {0, 0.08f, kCara});
    for (float x : {-0.19f, 0.19f}) {
        const Vector3 trazo{0.17f, 0.05f, 0.05f};
        SceneBuilder::Shape("Trazo", feliz, Mesh::Cube(), {x - 0.06f, 0, 0}, trazo, Blanco(), {0, 0, 40});
        SceneBuilder::Shape("Trazo", feliz, Mesh::Cube(), {x + 0.06f, 0, 0}, trazo, Blanco(), {0, 0, -40});
    }
    SceneBuilder::Shape("Sonrisa", feliz, Mesh::Torus(), {0, -0.2f, -0.03f}, {0.36f, 0.36f, 0.2f}, Blanco(),
                        {90, 0, 0});
    mina.ojoFeliz = &feliz;

    GameObject& enfadado = SceneBuilder::Hidden(SceneBuilder::Node("OjoEnfadado", cuerpo, {0, 0.06f, kCara}));
    for (float lado : {-1.0f, 1.0f}) {
        SceneBuilder::Shape("Ojo", enfadado, Mesh::Cube(), {0.19f * lado, 0, 0}, {0.21f, 0.09f, 0.05f}, Rojo(),
                            {0, 0, 18 * lado});
        SceneBuilder::Shape("Ceja", enfadado, Mesh::Cube(), {0.18f * lado, 0.13f, 0.01f}, {0.26f, 0.06f, 0.05f},
                            m.enemigo, {0, 0, 28 * lado});
    }
    mina.ojoEnfadado = &enfadado;
}

GameObject& Luz(GameObject& cuerpo, const char* nombre, const MaterialPtr& brillo, platform::Color color,
                float intensidad) {
    GameObject& luz = SceneBuilder::Node(nombre, cuerpo, {0, 0.68f, 0});
    SceneBuilder::Shape("Bombilla", luz, Mesh::Sphere(), {0, 0, 0}, Vector3(0.14f), brillo);
    auto& l = luz.AddComponent<platform::Light>();
    l.type = platform::Light::Type::Point;
    l.color = color;
    l.intensity = intensidad;
    l.range = 4;
    return luz;
}

// The bubble: the flash-and-crack skin the hits light, over a faint skin that shows it is up. It has no volume:
// shots at an idle mine reach the mine's own ball, which sends them to the shield.
void Escudo(GameObject& cuerpo, ControladorMina& mina) {
    GameObject& escudo = SceneBuilder::Node("Escudo", cuerpo);
    escudo.transform().setLocalScale(Vector3(2 * MineModel::kRadioEscudo));
    // Its own material instance now, copied with every copy, so the flash the mine takes at its first frame is ready.
    escudo.AddComponent<platform::MeshRenderer>(Mesh::Sphere(), MaterialEscudo()).material();
    EnemyEffects::Sound(escudo, SoundEffect::ShieldHit, 0.8f);
    GameObject& burbuja = SceneBuilder::Node("Burbuja", escudo);
    burbuja.transform().setLocalScale(Vector3(0.97f));
    burbuja.AddComponent<platform::MeshRenderer>(Mesh::Sphere(), MaterialBurbuja());
    mina.escudo = &escudo;
    mina.efectoEscudo.curvaAnimacionEscudo = AnimationCurve::Smooth({{0, 0.6f}, {0.1f, 1.5f}, {0.6f, 0.2f}, {1, 0}});
}

}  // namespace

GameObject& MineModel::Disparo() {
    platform::Transform& plantillas = platform::World::Current().TemplatesRoot();
    if (platform::Transform* hecho = plantillas.Find(kNombreDisparo)) return hecho->gameObject();
    GameObject& disparo = EnemyShotModel::Build(kNombreDisparo, kColorDisparo, kVelocidadDisparo);
    platform::PrefabPool::Current().Prewarm(disparo, kCopiasDisparo);
    return disparo;
}

std::shared_ptr<const platform::AnimatorController> MineModel::Controller() {
    static const std::shared_ptr<const platform::AnimatorController> compartido = CrearController();
    return compartido;
}

GameObject& MineModel::Build(GameObject& pool, const std::string& nombre, const ModuleMaterials& m) {
    GameObject& go = SceneBuilder::Hidden(SceneBuilder::Node(nombre, pool, {0, 0, 0}, {0, 180, 0}));
    go.tag = "enemigo";
    auto& mina = go.AddComponent<ControladorMina>();
    mina.velocidadMovimiento = kVelocidadMovimiento;
    mina.velocidadRotacion = kVelocidadRotacion;
    mina.distanciaActivacion = kDistanciaActivacion;
    go.AddComponent<platform::SphereCollider>().radius = kRadio;
    go.AddComponent<platform::Animator>().controller = Controller();
    mina.disparoPrefab = &Disparo();

    GameObject& cuerpo = SceneBuilder::Node("Cuerpo", go);
    mina.body = &cuerpo;
    Bola(cuerpo, m);
    Caras(cuerpo, mina, m);
    mina.luzBlanca = &Luz(cuerpo, "LuzBlanca", Blanco(), {1, 1, 1, 1}, 1.2f);
    mina.luzRoja = &SceneBuilder::Hidden(Luz(cuerpo, "LuzRoja", Rojo(), {1, 0.1f, 0.05f, 1}, 2));
    Escudo(cuerpo, mina);

    mina.direccionDisparos1 = &SceneBuilder::Node("DireccionDisparos1", go).transform();
    mina.direccionDisparos2 = &SceneBuilder::Node("DireccionDisparos2", go, {0, 0, 1}).transform();
    GameObject& explosion = EnemyEffects::Burst("Explosion", go, {1, 0.45f, 0.2f, 1}, 60, 2.5f);
    EnemyEffects::Sound(explosion, SoundEffect::Explosion, 0.9f).playOnAwake = true;
    mina.explosion = &explosion;
    return go;
}

}  // namespace game
