/*
 * Assembles drones from primitive shapes and fills in the ControladorDron that runs them. The
 * constructor makes the shot template; Build then puts together a switched-off pool drone, where
 * Cuerpo has to come first because the later steps, Roto's broken shell among them, store their
 * pointers in the controller it adds. Menu uses the same body alone. The intact and broken shells
 * hang side by side under the drone's root, so either can be shown without the other.
 */
#include "content/DroneModel.h"

#include <cmath>
#include <memory>

#include "content/CapasDelJuego.h"
#include "content/EnemyEffects.h"
#include "content/EnemyShotModel.h"
#include "content/SceneBuilder.h"
#include "content/SoundEffect.h"
#include "content/Soundtrack.h"
#include "enemies/ControladorDron.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Mathf.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace game {

using platform::GameObject;
using platform::MaterialPtr;
using platform::MeshPtr;
using platform::Vector3;

namespace {

// Half the 0.3 rise of CurvaSubeYBaja: the solid sphere and the broken shell both sit at the
// middle of the bob.
const Vector3 kCentro{0, 0.15f, 0};

// Synthesised once per process and shared by every drone of every scene.
std::shared_ptr<const platform::AudioClip> ClipExplosion() {
    static const std::shared_ptr<const platform::AudioClip> clip = Soundtrack::RenderEffect(SoundEffect::Explosion);
    return clip;
}

// Falls back to the eye's material when the set has no accent. The result refers into `m`, so `m`
// must outlive it.
const MaterialPtr& Acento(const ModuleMaterials& m) { return m.acentoEnemigo ? m.acentoEnemigo : m.ojoEnemigo; }

// Up and down by 0.3 once per cycle, easing at both ends.
platform::AnimationCurve CurvaSubeYBaja() { return platform::AnimationCurve::Smooth({{0, 0}, {0.5f, 0.3f}, {1, 0}}); }

// One row of kFormasPiezas, placed relative to kCentro: CascoArriba at y 0.26 ends up 0.41 above
// the drone's origin. The table is sized by DroneModel::kPiezas, so an extra row does not compile,
// but a missing one would leave a null `nombre`.
struct Pieza {
    const char* nombre;
    Vector3 posicion, tamano, giro;
    // True takes the Acento material, false the hull's `enemigo`.
    bool acento;
};

// The broken shell: four hull plates, the eye and the rear rotor.
constexpr Pieza kFormasPiezas[DroneModel::kPiezas] = {
    {"CascoArriba", {0, 0.26f, 0}, {0.62f, 0.16f, 0.62f}, {8, 0, 0}, false},
    {"CascoAbajo", {0, -0.24f, 0}, {0.58f, 0.16f, 0.58f}, {-6, 0, 0}, false},
    {"CascoIzquierdo", {-0.3f, 0.02f, 0}, {0.16f, 0.42f, 0.56f}, {0, 0, 10}, false},
    {"CascoDerecho", {0.3f, 0.02f, 0}, {0.16f, 0.42f, 0.56f}, {0, 0, -10}, false},
    {"Ojo", {0, 0, -0.36f}, {0.26f, 0.26f, 0.14f}, {0, 0, 0}, true},
    {"Rotor", {0, 0, 0.38f}, {0.8f, 0.07f, 0.06f}, {0, 0, 30}, true},
};

}  // namespace

// Keeps its own copy of the material set for later Build calls. Each construction also builds a
// shot template and its pooled copies, so make one model for many drones, not one per drone.
DroneModel::DroneModel(const ModuleMaterials& materiales)
    : materiales_(materiales),
      disparo_(&EnemyShotModel::Build("DisparoDron", kColorDisparo, kVelocidadDisparo)) {}

// Static, so that Menu can use it without constructing a model and its shot template. Collider,
// shot, broken shell and sound are left to Build.
ControladorDron& DroneModel::Cuerpo(GameObject& dron, const ModuleMaterials& m) {
    auto& c = dron.AddComponent<ControladorDron>();
    c.curvaAnimacion = CurvaSubeYBaja();
    const MaterialPtr& acento = Acento(m);

    // Turned to face -z, where the player comes from: its forward is the line of fire.
    GameObject& sinDestruir = SceneBuilder::Node("DronSinDestruir", dron, {0, 0, 0}, {0, 180, 0});
    c.dronSinDestruir = &sinDestruir;
    // Its +z is turned to the player every frame: the eye and front ring lead, the rotor trails.
    GameObject& malla = SceneBuilder::Node("DronMesh", sinDestruir);
    c.dronMesh = &malla.transform();
    SceneBuilder::Shape("Cuerpo", malla, platform::Mesh::Sphere(), {0, 0, 0}, {0.8f, 0.66f, 0.8f}, m.enemigo);
    SceneBuilder::Shape("Cinturon", malla, platform::Mesh::Torus(), {0, 0, 0}, {1.05f, 0.7f, 1.05f}, acento);
    SceneBuilder::Shape("Antena", malla, platform::Mesh::Cylinder(), {0, 0.42f, -0.05f}, {0.04f, 0.1f, 0.04f}, m.enemigo);
    SceneBuilder::Shape("PuntaAntena", malla, platform::Mesh::Sphere(), {0, 0.54f, -0.05f}, {0.08f, 0.08f, 0.08f}, acento);

    GameObject& ojo = SceneBuilder::Node("EyePart", malla, {0, 0, 0.3f});
    c.eyePart = &ojo.transform();
    SceneBuilder::Shape("Iris", ojo, platform::Mesh::Sphere(), {0, 0, 0.05f}, {0.3f, 0.3f, 0.14f}, m.ojoEnemigo);
    SceneBuilder::Shape("Cerco", ojo, platform::Mesh::Torus(), {0, 0, 0.04f}, {0.5f, 0.5f, 0.5f}, acento, {90, 0, 0});

    // The shapes are centred on this node's z axis, so turning the node about z spins the ring in
    // place.
    GameObject& delante = SceneBuilder::Node("FrontPart", malla, {0, 0, 0.24f});
    c.frontPart = &delante.transform();
    SceneBuilder::Shape("Aro", delante, platform::Mesh::Torus(), {0, 0, 0}, {1.5f, 1.2f, 1.5f}, m.enemigo, {90, 0, 0});
    for (int i = 0; i < 3; ++i) {
        // Fins at 90, 210 and 330 degrees: (0, 0.6), (-0.52, -0.3) and (0.52, -0.3), one on top
        // and two below.
        const float a = platform::Mathf::Deg2Rad * (90.0f + 120.0f * static_cast<float>(i));
        SceneBuilder::Shape("Aleta", delante, platform::Mesh::Cube(), {0.6f * std::cos(a), 0.6f * std::sin(a), 0},
              {0.14f, 0.14f, 0.14f}, acento, {0, 0, 45});
    }

    GameObject& detras = SceneBuilder::Node("BackPart", malla, {0, 0, -0.38f});
    c.backPart = &detras.transform();
    // Two bars crossed at right angles make the four blades.
    SceneBuilder::Shape("Pala", detras, platform::Mesh::Cube(), {0, 0, 0}, {1.1f, 0.07f, 0.04f}, m.enemigo);
    SceneBuilder::Shape("Pala", detras, platform::Mesh::Cube(), {0, 0, 0}, {0.07f, 1.1f, 0.04f}, m.enemigo);
    SceneBuilder::Shape("Buje", detras, platform::Mesh::Sphere(), {0, 0, -0.02f}, {0.16f, 0.16f, 0.16f}, acento);
    return c;
}

void DroneModel::Roto(ControladorDron& c) const {
    GameObject& dron = c.gameObject();
    // Hangs from the root and not from DronSinDestruir, so it misses that node's half turn: this
    // is why the eye piece lies at -z here but at +z in the intact mesh. Hidden separately, so
    // switching on the pooled drone does not show it.
    GameObject& destruido = SceneBuilder::Hidden(SceneBuilder::Node("DronDestruido", dron, kCentro));
    c.dronDestruido = &destruido;
    const MaterialPtr& acento = Acento(materiales_);
    for (const Pieza& p : kFormasPiezas) {
        GameObject& pieza = SceneBuilder::Node(p.nombre, destruido, p.posicion, p.giro);
        pieza.tag = "piezaRota";
        pieza.layer = CapasDelJuego::kPiezas;
        auto& cuerpo = pieza.AddComponent<platform::Rigidbody>();
        // A kinematic body ignores forces and gravity, so the pieces hold the shell's shape until
        // this is turned off.
        cuerpo.isKinematic = true;
        // Heavy enough that the shot's push sends the pieces a few metres, not down the corridor.
        cuerpo.mass = 1.5f;
        cuerpo.angularDrag = 0.5f;
        // Collider and mesh take the same size, so a piece collides exactly where it is drawn.
        SceneBuilder::Box(pieza, p.tamano);
        SceneBuilder::Shape("Malla", pieza, platform::Mesh::Cube(), {0, 0, 0}, p.tamano, p.acento ? acento : materiales_.enemigo);
        // Call Roto once per drone: a second call would add six more bodies to the list.
        c.piezasDron.emplace_back(&cuerpo);
    }
}

ControladorDron& DroneModel::Build(GameObject& pool, const std::string& nombre) const {
    GameObject& dron = SceneBuilder::Hidden(SceneBuilder::Node(nombre, pool));
    dron.tag = "enemigo";
    ControladorDron& c = Cuerpo(dron, materiales_);
    c.disparoPrefab = disparo_;
    auto& volumen = dron.AddComponent<platform::SphereCollider>();
    // Spans y -0.5 to 0.8 in the drone's space; the origin, 0.15 from the centre, is well inside.
    volumen.radius = kRadio;
    volumen.center = kCentro;
    Roto(c);
    c.efectoExplosion = &EnemyEffects::Burst("EfectoExplosion", dron, {1, 0.55f, 0.15f, 1}, 64, 2.2f);
    auto& sonido = dron.AddComponent<platform::AudioSource>();
    sonido.clip = ClipExplosion();
    sonido.spatialBlend = 1;
    sonido.volume = 0.8f;
    sonido.outputGroup = "FX";
    return c;
}

ControladorDron& DroneModel::Menu(GameObject& padre, const std::string& nombre, const Vector3& posicion,
                                  const ModuleMaterials& materiales) {
    GameObject& dron = SceneBuilder::Node(nombre, padre, posicion);
    ControladorDron& c = Cuerpo(dron, materiales);
    // Menu drones get no shot, broken shell or explosion here, so controller code that needs them
    // must not run when this is set.
    c.soyDeMenu = true;
    return c;
}

}  // namespace game
