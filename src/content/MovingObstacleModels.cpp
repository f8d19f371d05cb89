/*
 * Assembles the obstacles that move: sliding cubes, fans, pendulums, floating bodies, a chain and
 * loose pieces with an arch. Each public builder makes a group node under the module, puts the
 * mechanism component on it, hangs the parts below and stores their transforms in the component,
 * which it returns for further setup. The parts are only placed here; the mechanisms move them
 * later, except that the chain's guide gets its own looping animation. Lethal volumes carry the
 * "parteObstaculo" tag, and the neon trim is decoration attached to the same moving nodes.
 * Positions are in the module's frame, with the floor at y = 0.
 */
#include "content/MovingObstacleModels.h"

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "content/CapasDelJuego.h"
#include "content/ModuleMaterials.h"
#include "content/SceneBuilder.h"
#include "content/SceneMaterials.h"
#include "mechanisms/ControladorObstaculos1.h"
#include "mechanisms/ControladorObstaculos2.h"
#include "mechanisms/ControladorObstaculos27Fixed.h"
#include "mechanisms/ControladorObstaculos30.h"
#include "mechanisms/ControladorObstaculos8.h"
#include "mechanisms/RotacionEnCadena.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Mathf.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Mesh.h"

namespace game {

using platform::GameObject;
using platform::MaterialPtr;
using platform::Mesh;
using platform::Vector3;

namespace {

// Height of the ceiling over the floor. The pendulum cables, the containment boxes and the arch
// are all sized from it, so they change together.
constexpr float kTecho = 8;

// Trim colours per kind of moving piece, shared by every segment; nothing changes them in play.
MaterialPtr Neon(const char* nombre, platform::Color c) {
    // The same colour serves as surface and emission, so the trim keeps its hue in the dark as
    // well as in the light.
    return SceneMaterials::Lit(nombre, c, {1, 1, 1, 1}, c);
}
// This accessor and the four below make their material on the first call and return that same one
// afterwards, so recolouring it through one obstacle would recolour every other user.
const MaterialPtr& Naranja() {
    static const MaterialPtr m = Neon("NeonNaranja", {1, 0.45f, 0.08f, 1});
    return m;
}
const MaterialPtr& Verde() {
    static const MaterialPtr m = Neon("NeonVerde", {0.25f, 1, 0.4f, 1});
    return m;
}
const MaterialPtr& Violeta() {
    static const MaterialPtr m = Neon("NeonVioleta", {0.7f, 0.3f, 1, 1});
    return m;
}
const MaterialPtr& Amarillo() {
    static const MaterialPtr m = Neon("NeonAmarillo", {1, 0.85f, 0.15f, 1});
    return m;
}
// No emission is passed here, unlike the neon ones, so the trolleys that use it stay in the
// background.
const MaterialPtr& Oscuro() {
    static const MaterialPtr m = SceneMaterials::Lit("PiezaOscura", {0.05f, 0.05f, 0.08f, 1}, {0.6f, 0.6f, 0.8f, 1});
    return m;
}

// A lethal solid box of `tamano`; shots that hit it clank.
GameObject& Solido(const std::string& nombre, GameObject& padre, const Vector3& centro, const Vector3& tamano,
                   const MaterialPtr& material) {
    // The tag goes on the box itself, not on its parent, so a node that groups several boxes stays
    // untagged.
    GameObject& go = SceneBuilder::Cube(nombre, padre, centro, tamano, material);
    go.tag = "parteObstaculo";
    return go;
}

// Trim without a collider, which is what the last argument turns off: it neither blocks nor kills.
// Callers place it about 0.02 outside the face it decorates, since coplanar faces would flicker.
GameObject& Brillo(const std::string& nombre, GameObject& padre, const Vector3& centro, const Vector3& tamano,
                   const MaterialPtr& material) {
    return SceneBuilder::Cube(nombre, padre, centro, tamano, material, false);
}

// amplitud * sin(2 pi t / periodo), with exact slopes at the keys.
platform::AnimationCurve Seno(float amplitud, float periodo) {
    // Thirteen keys, one every 30 degrees, so the peaks fall exactly on keys 3 and 9. The period
    // must not be zero, as it divides below.
    constexpr int kClaves = 12;
    const float w = 2 * platform::Mathf::PI / periodo;
    std::vector<platform::Keyframe> claves;
    for (int i = 0; i <= kClaves; ++i) {
        const float t = periodo * static_cast<float>(i) / kClaves;
        // The derivative of the sine, used as both the in and out tangent. With amplitude 2 and
        // period 4, key 0 has value 0 and slope 3.14, and key 3, at t = 1, has value 2 and slope
        // 0. The first and last keys match in value and slope, so a looping clip passes the seam
        // without a jerk.
        const float pendiente = amplitud * w * std::cos(w * t);
        claves.push_back({t, amplitud * std::sin(w * t), pendiente, pendiente});
    }
    return platform::AnimationCurve(std::move(claves));
}

// Walls, floor, ceiling, ends and cut corners round the whole segment, so weightless bodies stay in it and glance
// off the corners instead of stopping dead in them.
void Contencion(GameObject& padre) {
    GameObject& c = SceneBuilder::Node("Contencion", padre);
    // The boxes have no mesh, so they stay invisible, and they don't carry the obstacles' tag.
    auto caja = [&](const char* nombre, const Vector3& centro, const Vector3& tamano, float rumbo) {
        GameObject& go = SceneBuilder::Node(nombre, c, centro, {0, rumbo, 0});
        go.layer = CapasDelJuego::kVolumenesDePaso;
        go.tag = "bonus";
        SceneBuilder::Box(go, tamano);
    };
    for (float lado : {-1.0f, 1.0f}) {
        // The inner faces stand at x = 10 and z = 9 on either side. The boxes run from y = -1 to
        // 9, overlapping the floor and ceiling slabs so that no gap opens along the edges.
        caja("Lado", {lado * 10.5f, kTecho / 2, 0}, {1, kTecho + 2, 20}, 0);
        caja("Fin", {0, kTecho / 2, lado * 9.5f}, {20, kTecho + 2, 1}, 0);
        // Each corner board is 6 long and stands square to the diagonal, which is why its yaw
        // flips sign when the two sides differ. At 45 degrees it spans about 2.1 units each way
        // from its centre, roughly from 5.3 to 9.6 along both axes.
        for (float otro : {-1.0f, 1.0f})
            caja("Esquina", {lado * 7.46f, kTecho / 2, otro * 7.46f}, {6, kTecho + 2, 0.6f}, lado * otro > 0 ? 45 : -45);
    }
    // Both slabs are one unit thick and centred half a unit outside, which leaves their inner
    // faces at y = 0 and y = kTecho.
    caja("Suelo", {0, -0.5f, 0}, {20, 1, 20}, 0);
    caja("Techo", {0, kTecho + 0.5f, 0}, {20, 1, 20}, 0);
}

}  // namespace

ControladorObstaculos2& MovingObstacleModels::CubosDeslizantes(GameObject& modulo, float z1, float z2, float z3,
                                                               const ModuleMaterials& m) {
    GameObject& grupo = SceneBuilder::Node("CubosDeslizantes", modulo);
    auto& c = grupo.AddComponent<ControladorObstaculos2>();
    // Crossing starts as soon as the band stirs and is complete at a little over half its range.
    c.curvaAnimacion = platform::AnimationCurve::Linear(0, 0, 1, 0.12f);
    const Vector3 lado{2.6f, 2.6f, 1.6f};
    // The returned node is what the mechanism slides. It stays unscaled, with the block and trim
    // as children, so their sizes are in plain units and they travel together. Its height of half
    // a side rests the block on the floor.
    auto cubo = [&](const char* nombre, float x, float z) -> platform::Transform& {
        GameObject& nodo = SceneBuilder::Node(nombre, grupo, {x, lado.y / 2, z});
        Solido("Bloque", nodo, {0, 0, 0}, lado, m.obstaculo);
        for (float s : {-1.0f, 1.0f})
            Brillo("Canto", nodo, {s * (lado.x / 2 + 0.02f), 0, 0}, {0.04f, lado.y * 0.8f, lado.z * 0.8f}, Naranja());
        Brillo("Franja", nodo, {0, 0, -lado.z / 2 - 0.02f}, {lado.x * 0.9f, 0.15f, 0.02f}, Naranja());
        return nodo.transform();
    };
    // The middle cube starts on the opposite side from the other two, so neighbours cross in
    // opposite directions. The x positions come from the mechanism's own constants, so the built
    // pose agrees with the ends it works with.
    c.cubo1 = &cubo("Cubo1", ControladorObstaculos2::xDerecha, z1);
    c.cubo2 = &cubo("Cubo2", ControladorObstaculos2::xIzquierda, z2);
    c.cubo3 = &cubo("Cubo3", ControladorObstaculos2::xDerecha, z3);
    // Rails in the floor along which the cubes slide.
    for (float z : {z1, z2, z3})
        Brillo("Carril", modulo, {0, 0.01f, z}, {20, 0.02f, 0.2f}, Naranja());
    return c;
}

// Each entry of `ejes` is the centre of one rotor, and `radio` is the reach of its blades from
// there.
ControladorObstaculos8& MovingObstacleModels::Ventiladores(GameObject& modulo, std::initializer_list<Vector3> ejes,
                                                           float radio, const ModuleMaterials& m) {
    GameObject& grupo = SceneBuilder::Node("Ventiladores", modulo);
    auto& c = grupo.AddComponent<ControladorObstaculos8>();
    int i = 0;
    for (const Vector3& eje : ejes) {
        GameObject& rotor = SceneBuilder::Node("Aspa" + std::to_string(++i), grupo, eje);
        // Two bars through the centre, a quarter turn apart, make a four-armed cross. With a
        // radius of 3 each bar is 6 long, and its tip marks, centred at 2.8 and 0.4 long, end
        // exactly at 3.
        for (float giro : {0.0f, 90.0f}) {
            GameObject& brazo = SceneBuilder::Node("Brazo", rotor, {0, 0, 0}, {0, 0, giro});
            Solido("Pala", brazo, {0, 0, 0}, {0.7f, 2 * radio, 1}, m.obstaculo);
            for (float s : {-1.0f, 1.0f})
                Brillo("Punta", brazo, {0, s * (radio - 0.2f), -0.52f}, {0.74f, 0.4f, 0.02f}, Amarillo());
        }
        // The cylinder mesh is two units tall along y, so the hub is turned to lie along z and
        // comes out 1.2 long, showing 0.1 beyond the blades at the front and back.
        SceneBuilder::Shape("Cubo", rotor, Mesh::Cylinder(), {0, 0, 0}, {1.2f, 0.6f, 1.2f}, Amarillo(), {90, 0, 0});
        c.TAspas.emplace_back(&rotor.transform());
    }
    // One slot per rotor, matched by index, so this must follow the loop that fills TAspas.
    c.levelsAEvaluar.resize(c.TAspas.size());
    return c;
}

ControladorObstaculos27Fixed& MovingObstacleModels::Pendulos(GameObject& modulo, std::initializer_list<float> zs,
                                                             const Fila& fila, const ModuleMaterials& m) {
    GameObject& grupo = SceneBuilder::Node("Pendulos", modulo);
    auto& c = grupo.AddComponent<ControladorObstaculos27Fixed>();
    c.amplitud = fila.amplitud;
    c.frecuencia = fila.frecuencia;
    c.distancia = fila.distancia;
    int i = 0;
    for (float z : zs) {
        // The node sits at floor level in the middle of the corridor, and weight, cable and
        // trolley are its children, so moving it carries the whole pendulum as one rigid piece.
        GameObject& p = SceneBuilder::Node("Pendulo" + std::to_string(++i), grupo, {0, 0, z});
        const Vector3 peso{1.6f, 2.6f, 1.2f};
        // The weight hangs 0.2 clear of the floor and reaches y = 2.8. The cable takes up from
        // there: centred at 5.4 and 5.2 long, it ends at the ceiling.
        Solido("Peso", p, {0, 0.2f + peso.y / 2, 0}, peso, m.obstaculo);
        Brillo("Cinta", p, {0, 0.2f + peso.y / 2, -peso.z / 2 - 0.02f}, {peso.x * 0.8f, 0.14f, 0.02f}, Verde());
        Brillo("Cable", p, {0, (0.2f + peso.y + kTecho) / 2, 0}, {0.08f, kTecho - 0.2f - peso.y, 0.08f}, Verde());
        Brillo("Carro", p, {0, kTecho - 0.25f, 0}, {0.8f, 0.5f, 1}, Oscuro());
        // Stored in the order of `zs`, so a pendulum's index follows the order the caller lists
        // them in.
        c.fila.emplace_back(&p.transform());
    }
    // The rail across the corridor at each weight's z, which its trolley runs along.
    for (float z : zs) Brillo("Riel", grupo, {0, kTecho - 0.05f, z}, {20, 0.1f, 0.3f}, Verde());
    return c;
}

// The bodies are loose rigid bodies moved by physics. `esferas` picks the shape for the whole
// group, and `conservarEscala` goes straight to the mechanism's switch against scale changes.
ControladorObstaculos30& MovingObstacleModels::Flotantes(GameObject& modulo, std::initializer_list<Flotante> cuerpos,
                                                         bool esferas, bool conservarEscala,
                                                         const ModuleMaterials& m) {
    GameObject& grupo = SceneBuilder::Node("Flotantes", modulo);
    auto& c = grupo.AddComponent<ControladorObstaculos30>();
    c.sinCambioEscala = conservarEscala;
    int i = 0;
    for (const Flotante& f : cuerpos) {
        const std::string nombre = "Flotante" + std::to_string(++i);
        GameObject* go = nullptr;
        if (esferas) {
            go = &SceneBuilder::Node(nombre, grupo, f.centro, {0, f.rumbo, 0});
            // The size lives in the body's own scale, so the mesh, ring and collider below are
            // given for a sphere of diameter 1. With a size of 2, the radius of 0.5 becomes one
            // unit.
            go->transform().setLocalScale(Vector3(f.tamano));
            SceneBuilder::Shape("Cuerpo", *go, Mesh::Sphere(), {0, 0, 0}, {1, 1, 1}, m.obstaculo);
            SceneBuilder::Shape("Anillo", *go, Mesh::Torus(), {0, 0, 0}, {1.25f, 1.25f, 1.25f}, Violeta());
            go->AddComponent<platform::SphereCollider>().radius = 0.5f;
        } else {
            // The cube brings its own box collider, so only the sphere branch adds one. Its trim
            // is measured in fractions of the cube: 0.5 is a face and 1.02 is 2 percent wider than
            // the body.
            go = &SceneBuilder::Cube(nombre, grupo, f.centro, Vector3(f.tamano), m.obstaculo);
            go->transform().setLocalEulerAngles({0, f.rumbo, 0});
            for (float s : {-1.0f, 1.0f})
                SceneBuilder::Shape("Arista", *go, Mesh::Cube(), {0, s * 0.5f, 0}, {1.02f, 0.06f, 1.02f}, Violeta());
        }
        go->tag = "parteObstaculo";
        auto& rb = go->AddComponent<platform::Rigidbody>();
        // Without gravity a body stays at its height until something pushes it.
        rb.useGravity = false;
        rb.mass = 1;
        // Sets the drift speed the pushes settle at: about 3 units a second at half loudness.
        rb.drag = 1.5f;
        rb.angularDrag = 0.5f;
        // These three lists run in parallel: entry i of each belongs to the same body, so they
        // must grow together. The stored position is local to the group, not to the world.
        c.esfera.emplace_back(&go->transform());
        c.esferaRb.emplace_back(&rb);
        c.posicionesOriginales.push_back(f.centro);
    }
    // Built under the group, so the walls exist only in modules with floating bodies and follow
    // the group wherever it is placed.
    Contencion(grupo);
    return c;
}

// `cabeza` is the first link's centre, `largo` the width of each bar across the corridor, and
// `deriva` and `periodo` the reach and the seconds of the guide's swing.
RotacionEnCadena& MovingObstacleModels::Cadena(GameObject& modulo, const Vector3& cabeza, int partes, float largo,
                                               float deriva, float periodo, const ModuleMaterials& m) {
    GameObject& grupo = SceneBuilder::Node("Cadena", modulo);
    auto& c = grupo.AddComponent<RotacionEnCadena>();
    for (int i = 0; i < partes; ++i) {
        // The spacing comes from the component, so the built pose has the same gaps that the
        // mechanism knows. Link 0 sits at the head and the rest line up behind it towards +z.
        const Vector3 p = cabeza + Vector3(0, 0, c.distanciaEntreObjetos * static_cast<float>(i));
        GameObject& eslabon = SceneBuilder::Node("Eslabon" + std::to_string(i + 1), grupo, p);
        Solido("Barra", eslabon, {0, 0, 0}, {largo, 0.6f, 1}, m.obstaculo);
        for (float s : {-1.0f, 1.0f})
            Brillo("Extremo", eslabon, {s * (largo / 2 - 0.25f), 0, -0.52f}, {0.5f, 0.64f, 0.02f}, Violeta());
        c.partes.emplace_back(&eslabon.transform());
        // The link node has scale 1 because the bar below it holds the size. Storing the bar's
        // size here instead would give the mechanism a wrong resting scale.
        c.escalaInicialPartes.push_back(Vector3(1));
    }
    // An empty node with nothing to draw or hit: it only gives the chain a moving point to follow.
    GameObject& guia = SceneBuilder::Node("GuiaCadena", grupo, cabeza);
    auto clip = std::make_shared<platform::AnimationClip>("Deriva", periodo, true);
    // The empty path addresses the object that holds the animator, the guide itself. Its x runs
    // between -deriva and deriva, while y and z keep the head's values.
    clip->SetCurve("", platform::AnimationClip::Property::PositionX, Seno(deriva, periodo));
    // Each chain gets its own controller, since the clip depends on the reach and period passed
    // in. Its single looping state needs no trigger or transition.
    auto controller = std::make_shared<platform::AnimatorController>();
    controller->AddState("Deriva", std::move(clip));
    guia.AddComponent<platform::Animator>().controller = std::move(controller);
    c.objetoQueSigo = &guia.transform();
    return c;
}

ControladorObstaculos1& MovingObstacleModels::PiezasAlAzar(GameObject& modulo, float zArco, const ModuleMaterials& m) {
    GameObject& grupo = SceneBuilder::Node("PiezasAlAzar", modulo);
    auto& c = grupo.AddComponent<ControladorObstaculos1>();
    // The three pieces start spread along the corridor at z = -6, 0 and 6. The cube and the
    // cylinder have their pivots at mid-height and the pyramid at floor level, so their resting y
    // values differ and can't be swapped.
    GameObject& cubo = Solido("Cubo", grupo, {0, 1.2f, -6}, {1.8f, 2.4f, 1.8f}, m.obstaculo);
    GameObject& piramide = SceneBuilder::Node("Piramide", grupo, {0, 0, 0});
    SceneBuilder::Shape("Cuerpo", piramide, Mesh::Cone(), {0, 1.5f, 0}, {2.2f, 3, 2.2f}, m.obstaculo);
    SceneBuilder::Shape("Brillo", piramide, Mesh::Cone(), {0, 2.55f, 0}, {0.5f, 0.9f, 0.5f}, Amarillo());
    // Two stacked boxes inside the cone: the base and the middle, where the player can meet it.
    piramide.tag = "parteObstaculo";
    // The boxes meet at y = 1.2 and end at 2.2, so the last 0.8 of the three-unit cone has no
    // volume.
    SceneBuilder::Box(piramide, {1.5f, 1.2f, 1.5f}, false, {0, 0.6f, 0});
    SceneBuilder::Box(piramide, {1.0f, 1.0f, 1.0f}, false, {0, 1.7f, 0});
    GameObject& cilindro = SceneBuilder::Node("Cilindro", grupo, {0, 1.3f, 6});
    SceneBuilder::Shape("Cuerpo", cilindro, Mesh::Cylinder(), {0, 0, 0}, {1.6f, 1.3f, 1.6f}, m.obstaculo);
    SceneBuilder::Shape("Aro", cilindro, Mesh::Torus(), {0, 1.25f, 0}, {2.1f, 1, 2.1f}, Amarillo());
    cilindro.tag = "parteObstaculo";
    // Full height, 2.6, but narrower than the drawn diameter of 1.6, so a graze along the flat
    // sides misses.
    SceneBuilder::Box(cilindro, {1.3f, 2.6f, 1.3f});
    // The arch stands over the whole corridor, its posts beyond the lanes.
    GameObject& arco = SceneBuilder::Node("Arco", modulo, {0, 0, zArco});
    // The posts fill x from 9.2 to 10 on each side, which gives the 18.4 width of the lintel
    // between them. Posts and lintel have colliders but not the obstacle tag, because they are
    // made with Cube and not Solido.
    for (float s : {-1.0f, 1.0f}) {
        SceneBuilder::Cube("Poste", arco, {s * 9.6f, kTecho / 2, 0}, {0.8f, kTecho, 1}, m.obstaculo);
        Brillo("BrilloPoste", arco, {s * 9.18f, kTecho / 2, -0.52f}, {0.06f, kTecho, 0.02f}, Amarillo());
    }
    SceneBuilder::Cube("Dintel", arco, {0, kTecho - 0.5f, 0}, {18.4f, 1, 1}, m.obstaculo);
    Brillo("BrilloDintel", arco, {0, kTecho - 1.02f, -0.52f}, {18.4f, 0.06f, 0.02f}, Amarillo());
    // The arch hangs from the module and the three pieces from the group, yet the mechanism gets
    // all four, so it must not assume a common parent.
    c.cubo = &cubo.transform();
    c.piramide = &piramide.transform();
    c.cilindro = &cilindro.transform();
    c.arco = &arco.transform();
    return c;
}

}  // namespace game
