/*
 * Builds the doors and the cube trap out of boxes, strips and glowing materials, and attaches the
 * scripts that run them. Every door comes from one shared builder that hangs two leaves on a node
 * turned half a turn about the vertical axis; the public methods then add what opens it: switches,
 * one floor pad, three pads or a proximity volume. Positions are worked out in the parent's space
 * and converted where a piece is a child of the turned door. The constructor makes the materials
 * once, and the pieces share them.
 */
#include "content/DoorModel.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

#include "content/CapasDelJuego.h"
#include "content/EnemyEffects.h"
#include "content/ModuleMaterials.h"
#include "content/SceneBuilder.h"
#include "content/SceneMaterials.h"
#include "mechanisms/PasoHojasPuerta.h"
#include "mechanisms/abrirPuertaSiMeAcerco.h"
#include "mechanisms/interruptorDisparableParaPuerta.h"
#include "mechanisms/lanzarCubosTrampa.h"
#include "mechanisms/pulsadorAbreLaPuerta.h"
#include "mechanisms/sorteaQueInterruptorMeAbre.h"
#include "mechanisms/sorteraPulsadorQueMeAbre.h"
#include "platform/core/GameObject.h"
#include "platform/core/Mathf.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

namespace game {

using platform::GameObject;
using platform::Vector2;
using platform::Vector3;

namespace {

// The seam between the closed leaves, in the door's local x.
constexpr float kCostura = PasoHojasPuerta::kXCerradaIzquierda / 2;
// Each leaf reaches this far past the opening's edge into the wall.
constexpr float kSolape = 0.1f;
// The wall is 1.2 deep, so a leaf 1 deep, with glow strips standing 0.02 out from its face, stays
// between the wall's two faces.
constexpr float kFondoHoja = 1;
// Half the depth of the wall the door sits in: its face towards the player.
constexpr float kMedioMuro = 0.6f;
constexpr float kLadoPulsador = 2.2f;
// Least size of a cable on each axis before it is flattened; the long axis takes the length of the
// run.
constexpr float kGrosorCable = 0.12f;
// Strips are 0.04 thick, so centred here they span heights 0.01 to 0.05 and don't coincide with a
// floor at 0. Cable also compares against this height to tell floor runs from wall runs.
constexpr float kAlturaCable = 0.03f;
constexpr float kLadoCubo = 1.4f;
constexpr float kMasaCubo = 2;

// Two crossed bars in the xy plane, 1 across and 0.1 deep.
platform::MeshPtr CruzMesh() {
    // Built on the first call and kept, so all crosses share one mesh; a different size for one of
    // them belongs in its node's scale.
    static const platform::MeshPtr mesh = [] {
        auto m = std::make_shared<platform::Mesh>("Cruz");
        const platform::Mesh& cubo = *platform::Mesh::Cube();
        for (float angulo : {45.0f, -45.0f}) {
            const float c = std::cos(angulo * platform::Mathf::Deg2Rad);
            const float s = std::sin(angulo * platform::Mathf::Deg2Rad);
            // Taken before this bar's vertices go in: the cube's indices count from 0, so each
            // bar's must be shifted by the vertices already there.
            const auto base = static_cast<std::uint32_t>(m->positions.size());
            for (std::size_t i = 0; i < cubo.positions.size(); ++i) {
                // A bar is the unit cube stretched to 1.3 by 0.26 and then turned 45 degrees, so
                // its corners reach (0.65 + 0.13) * 0.707, about 0.55, along x and y.
                const Vector3 p = cubo.positions[i] * Vector3(1.3f, 0.26f, 0.1f);
                const Vector3& n = cubo.normals[i];
                m->positions.push_back({c * p.x - s * p.y, s * p.x + c * p.y, p.z});
                // Normals get the turn but not the stretch: the cube's faces lie along the axes,
                // so stretching doesn't tilt them.
                m->normals.push_back({c * n.x - s * n.y, s * n.x + c * n.y, n.z});
                if (i < cubo.uvs.size()) m->uvs.push_back(cubo.uvs[i]);
            }
            for (std::uint32_t k : cubo.indices) m->indices.push_back(base + k);
        }
        // Texture coordinates are kept for all vertices or for none, as a partial list would not
        // line up with the positions.
        if (m->uvs.size() != m->positions.size()) m->uvs.clear();
        m->MarkModified();
        return m;
    }();
    return mesh;
}

// From the door's parent's space to the door's own: the door stands at (x + kCostura, 0, z) turned to face -z.
struct EspacioPuerta {
    float x, z;
    // A half turn about y flips x and z and leaves heights alone. With the door at x = 3, z = 20,
    // the point (5, 1, 18) becomes (kCostura - 2, 1, 2): what lies in front of the door has a
    // positive local z.
    Vector3 Local(const Vector3& p) const { return {x + kCostura - p.x, p.y, z - p.z}; }
};

// A glowing strip along an axis-aligned run from a to b (parent space), as a child of the door.
GameObject& Cable(GameObject& puerta, const EspacioPuerta& e, const std::string& nombre, const Vector3& a,
                  const Vector3& b, const platform::MaterialPtr& material) {
    // A half turn doesn't change the extents of an axis-aligned box, so the size is taken in the
    // parent's space and only the midpoint is converted. The run must follow one axis: a diagonal
    // would come out as a slab filling the box between its ends.
    const Vector3 d = glm::abs(b - a);
    // Axes the run doesn't follow have extent 0, so they get the cable's width, and the next step
    // thins one of them to 0.04. A drop from above the door has one high end, so it counts as a
    // wall run and is thinned in z.
    const Vector3 tam{std::max(d.x, kGrosorCable), std::max(d.y, kGrosorCable), std::max(d.z, kGrosorCable)};
    // Flat on the floor or on the wall's face.
    const Vector3 plano = a.y <= kAlturaCable + 1e-3f && b.y <= kAlturaCable + 1e-3f ? Vector3(tam.x, 0.04f, tam.z)
                                                                                     : Vector3(tam.x, tam.y, 0.04f);
    return SceneBuilder::Shape(nombre, puerta, platform::Mesh::Cube(), e.Local((a + b) * 0.5f), plano, material);
}

// `x` is where the leaf's node stands when closed and `centro` is the panel's middle relative to
// that node, so moving the node carries box, panel and strips together. The sign of `centro` also
// picks the seam edge: negative means the seam is on the panel's +x side.
GameObject& Hoja(GameObject& puerta, const char* nombre, float x, float centro, const DoorModel& d) {
    GameObject& hoja = SceneBuilder::Node(nombre, puerta, {x, 0, 0});
    const float ancho = DoorModel::kAncho / 2 + kSolape, alto = DoorModel::kAlto + kSolape;
    SceneBuilder::Box(hoja, {ancho, alto, kFondoHoja}, false, {centro, alto / 2, 0});
    SceneBuilder::Shape("Panel", hoja, platform::Mesh::Cube(), {centro, alto / 2, 0}, {ancho, alto, kFondoHoja}, d.hoja);
    // The seam's edge and a band across glow on the face the player sees (the door's local +z).
    const float borde = centro + (centro < 0 ? ancho / 2 - 0.05f : -ancho / 2 + 0.05f);
    // The strip is 0.1 wide and centred 0.05 inside the edge, so it ends flush with the seam; its
    // back rests exactly on the panel's face.
    SceneBuilder::Shape("Canto", hoja, platform::Mesh::Cube(), {borde, alto / 2, kFondoHoja / 2 + 0.01f},
                        {0.1f, alto, 0.02f}, d.borde);
    SceneBuilder::Shape("Franja", hoja, platform::Mesh::Cube(), {centro, 2.2f, kFondoHoja / 2 + 0.01f},
                        {ancho - 0.2f, 0.08f, 0.02f}, d.borde);
    return hoja;
}

// Makes a floor pad as a child of the door from a position in the parent's space. Its box rises
// from the floor to 2.4 and reaches 0.1 past the plate on each side. The script gets the cable
// materials, not the plate's.
GameObject& Pulsador(GameObject& puerta, const EspacioPuerta& e, const std::string& nombre, float x, float z,
                     const DoorModel& d) {
    GameObject& p = SceneBuilder::Node(nombre, puerta, e.Local({x, 0, z}));
    // Stood on, not touched: the contact rule lets "bonus" pass, and shots and rays go through.
    p.tag = "bonus";
    p.layer = CapasDelJuego::kVolumenesDePaso;
    SceneBuilder::Box(p, {kLadoPulsador + 0.2f, 2.4f, kLadoPulsador + 0.2f}, true, {0, 1.2f, 0});
    SceneBuilder::Shape("Placa", p, platform::Mesh::Cube(), {0, 0.04f, 0}, {kLadoPulsador, 0.08f, kLadoPulsador},
                        d.placa);
    EnemyEffects::Sound(p, SoundEffect::ObstacleHit, 0.7f, 0.5f);
    auto& pulsador = p.AddComponent<pulsadorAbreLaPuerta>();
    pulsador.materialSeleccionado = d.cableEncendido;
    pulsador.materialApagado = d.cableApagado;
    return p;
}

}  // namespace

// cableApagado and cableEncendido are handed to the scripts as the off and on looks, so they must
// stay separate materials. The trap's cubes reuse the obstacle material of the module.
DoorModel::DoorModel(const ModuleMaterials& m) {
    pulsadorRojo = EnemyEffects::Glow("PulsadorRojo", {1, 0.08f, 0.12f, 1});
    pulsadorVerde = EnemyEffects::Glow("PulsadorVerde", {0.1f, 1, 0.35f, 1});
    cableApagado = SceneMaterials::Lit("CableApagado", {0.18f, 0.03f, 0.05f, 1}, {0.4f, 0.1f, 0.1f, 1},
                                       {0.12f, 0.01f, 0.02f, 1});
    cableEncendido = EnemyEffects::Glow("CableEncendido", {0.15f, 1, 0.45f, 1});
    hoja = SceneMaterials::Lit("HojaPuerta", {0.1f, 0.1f, 0.16f, 1}, {0.6f, 0.7f, 1, 1}, {0.03f, 0.04f, 0.1f, 1});
    borde = EnemyEffects::Glow("BordePuerta", {0.2f, 0.75f, 1, 1});
    placa = EnemyEffects::Glow("PlacaPulsador", {0.1f, 0.8f, 1, 1});
    placaTrampa = EnemyEffects::Glow("PlacaTrampa", {1, 0.55f, 0.05f, 1});
    cubo = m.obstaculo;
}

// The seam lies at kCostura in the door's own space, and the half turn subtracts that from the
// node's position, so the leaves meet exactly at `x`. The turn also puts the right leaf, on the
// local -x side, at the greater parent x.
GameObject& DoorModel::Puerta(GameObject& padre, float x, float z) const {
    GameObject& puerta = SceneBuilder::Node("Puerta", padre, {x + kCostura, 0, z}, {0, 180, 0});
    // Right leaf: closed at 0, its panel on the seam's -x side; left leaf: closed at 1.622, panel on the +x side.
    Hoja(puerta, "puertaDerecha", PasoHojasPuerta::kXCerradaDerecha, kCostura - (kAncho / 2 + kSolape) / 2, *this);
    // This leaf's node stands one kCostura past the seam, so taking kCostura off starts its panel
    // exactly there: 1.622 - 0.811 = 0.811.
    Hoja(puerta, "puertaIzquierda", PasoHojasPuerta::kXCerradaIzquierda,
         (kAncho / 2 + kSolape) / 2 - kCostura, *this);
    return puerta;
}

// Switches and cables hang from the group, which isn't turned, so their positions are plain group
// coordinates; the cross is a child of the door and needs converting.
sorteraPulsadorQueMeAbre& DoorModel::PuertaInterruptores(GameObject& padre, float z) const {
    GameObject& conjunto = SceneBuilder::Node("PuertaInterruptores", padre, {0, 0, z});
    GameObject& puerta = Puerta(conjunto, 0, 0);
    const EspacioPuerta e{0, 0};
    // The cables' centre is 0.03 in front of the wall's face at -0.6, which leaves their backs
    // 0.01 clear of it. They run 0.65 below the switch centres, so they pass under the 0.8 high
    // switches.
    const float cara = -kMedioMuro - 0.03f, y = kAlturaInterruptores, yCable = y - 0.65f;
    auto& cruz = SceneBuilder::Shape("Cruz", puerta, CruzMesh(), e.Local({0, yCable, cara}), {0.9f, 0.9f, 1},
                                     pulsadorRojo);
    EnemyEffects::Sound(puerta, SoundEffect::ObstacleHit, 0.8f, 0.45f);
    auto& s = puerta.AddComponent<sorteraPulsadorQueMeAbre>();
    s.MaterialPulsadorRojo = pulsadorRojo;
    s.MaterialPulsadorVerde = pulsadorVerde;
    s.MaterialCableRojo = cableApagado;
    s.MaterialCableVerde = cableEncendido;
    s.cruzPuerta = cruz.GetComponent<platform::MeshRenderer>();
    for (const float lado : {-1.0f, 1.0f}) {
        const bool derecha = lado > 0;
        GameObject& panel = SceneBuilder::Node(derecha ? "PanelDerecho" : "PanelIzquierdo", conjunto);
        auto& interruptores = derecha ? s.interruptoresDer : s.interruptoresIzq;
        auto& cables = derecha ? s.cablesDer : s.cablesIzq;
        // Mirrors the row: index 0 is nearest the door on both sides and the count grows outwards,
        // so on the left x falls as i rises.
        auto xDe = [&](int i) { return lado * (kPrimerInterruptor + kSeparacionInterruptores * static_cast<float>(i)); };
        for (int i = 0; i < sorteraPulsadorQueMeAbre::kInterruptoresPorLado; ++i) {
            // Centred at z = -0.75 and 0.3 deep, a switch has its back on the wall's face at -0.6
            // and its front at -0.9.
            GameObject& sw = SceneBuilder::Cube("Interruptor" + std::to_string(i), panel, {xDe(i), y, cara - 0.12f},
                                                {0.8f, 0.8f, 0.3f}, pulsadorVerde);
            // Shots find it; the player and flying debris of the player's side never need to.
            sw.tag = "Interruptor";
            sw.layer = CapasDelJuego::kPiezas;
            EnemyEffects::Sound(sw, SoundEffect::MenuClick, 0.9f);
            // Each switch points back to the one script on the door, which lists that switch in
            // turn.
            sw.AddComponent<interruptorDisparableParaPuerta>().quienEsMiPuertaSorteadora = &s;
            interruptores.emplace_back(&sw);
        }
        // Cables 0-2 run from the cross to switch 0; cable j + 2 from switch j - 1 to switch j.
        const float desde = lado * 0.5f, hasta = xDe(0);
        // The cross, scaled by 0.9, reaches about 0.496 from its centre, so a start at 0.5 meets
        // its edge. The pieces are equal thirds: with switch 0 at x = 3.5 they end at 1.5, 2.5 and
        // 3.5.
        for (int k = 0; k < 3; ++k) {
            const float a = desde + (hasta - desde) * static_cast<float>(k) / 3,
                        b = desde + (hasta - desde) * static_cast<float>(k + 1) / 3;
            // On the left b is less than a, so the width needs the absolute value; the 0.04 taken
            // off leaves a small gap between neighbours.
            GameObject& c = SceneBuilder::Cube("Cable" + std::to_string(k), panel, {(a + b) / 2, yCable, cara},
                                               {std::abs(b - a) - 0.04f, kGrosorCable, 0.04f}, cableApagado, false);
            cables.emplace_back(&c);
        }
        // Added in number order after the first three, so position n in the list is cable n. A
        // side ends with two more cables than switches.
        for (int j = 1; j < sorteraPulsadorQueMeAbre::kInterruptoresPorLado; ++j) {
            const float a = xDe(j - 1), b = xDe(j);
            GameObject& c = SceneBuilder::Cube("Cable" + std::to_string(j + 2), panel, {(a + b) / 2, yCable, cara},
                                               {std::abs(b - a) - 0.04f, kGrosorCable, 0.04f}, cableApagado, false);
            cables.emplace_back(&c);
        }
    }
    // Comes last, once the switch and cable lists of both sides are full.
    s.ReunirPiezas();
    return s;
}

// `pulsador` holds the pad's x and, in its y field, the pad's z, both in the parent's space.
pulsadorAbreLaPuerta& DoorModel::PuertaPulsador(GameObject& padre, float x, float z, const Vector2& pulsador) const {
    GameObject& puerta = Puerta(padre, x, z);
    const EspacioPuerta e{x, z};
    // The cable comes down the wall 2 units to the pad's side of the door's centre; a pad straight
    // ahead counts as the +x side.
    const float lado = pulsador.x >= x ? 1.0f : -1.0f, ex = x + lado * 2.0f;
    const float cara = z - kMedioMuro - 0.03f, arriba = kAlto + 0.7f, zPad = pulsador.y;
    // The run stops at the pad's near edge, half a pad from its centre. With the door at x = 0 and
    // the pad at x = 6, the drop is at 2 and `fin` is 6 - 1.1 = 4.9, so the last two cables cover
    // 2 to 3.45 and 3.45 to 4.9.
    const float hacia = pulsador.x >= ex ? 1.0f : -1.0f, fin = pulsador.x - hacia * kLadoPulsador / 2;
    const Vector3 puntos[] = {{x + lado * 0.5f, arriba, cara},
                              {ex, arriba, cara},
                              {ex, kAlturaCable, cara},
                              {ex, kAlturaCable, cara + (zPad - cara) / 3},
                              {ex, kAlturaCable, cara + 2 * (zPad - cara) / 3},
                              {ex, kAlturaCable, zPad},
                              {(ex + fin) / 2, kAlturaCable, zPad},
                              {fin, kAlturaCable, zPad}};
    // Eight points make seven strips, numbered from the cross to the pad; the bound must change
    // along with the list of points.
    for (int i = 0; i < 7; ++i)
        Cable(puerta, e, "Cable" + std::to_string(i + 1), puntos[i], puntos[i + 1], cableApagado);
    SceneBuilder::Shape("Cruz", puerta, CruzMesh(), e.Local({x, arriba, cara}), {0.9f, 0.9f, 1}, cableApagado);
    // Pulsador adds this component itself, so the lookup finds it and the result can be
    // dereferenced.
    return *Pulsador(puerta, e, "Pulsador", pulsador.x, pulsador.y, *this).GetComponent<pulsadorAbreLaPuerta>();
}

// Places three pads in a row at one z, centred on the parent's x = 0 and not on the door's x.
// `xLado` has to exceed 2.4, or the boxes of neighbouring pads overlap.
sorteaQueInterruptorMeAbre& DoorModel::PuertaTresPulsadores(GameObject& padre, float x, float z, float zPulsadores,
                                                           float xLado) const {
    GameObject& puerta = Puerta(padre, x, z);
    const EspacioPuerta e{x, z};
    const float ex = x + 2.0f, cara = z - kMedioMuro - 0.03f, arriba = kAlto + 0.7f, zp = zPulsadores;
    const float medio = kLadoPulsador / 2;
    const Vector3 ruta[] = {{x + 0.5f, arriba, cara},
                            {ex, arriba, cara},
                            {ex, kAlturaCable, cara},
                            {ex, kAlturaCable, (cara + zp) / 2},
                            {ex, kAlturaCable, zp},
                            {xLado - medio, kAlturaCable, zp}};
    for (int i = 0; i < 5; ++i) Cable(puerta, e, "Cable" + std::to_string(i + 1), ruta[i], ruta[i + 1], cableApagado);
    // Cables 6 and 7 join pad edge to pad edge and are kept apart from the loop because the script
    // is given each of them. With xLado = 6 they span x from 4.9 to 1.1 and from -1.1 to -4.9.
    GameObject& cable6 =
        Cable(puerta, e, "Cable6", {xLado - medio, kAlturaCable, zp}, {medio, kAlturaCable, zp}, cableApagado);
    GameObject& cable7 =
        Cable(puerta, e, "Cable7", {-medio, kAlturaCable, zp}, {-xLado + medio, kAlturaCable, zp}, cableApagado);
    SceneBuilder::Shape("Cruz", puerta, CruzMesh(), e.Local({x, arriba, cara}), {0.9f, 0.9f, 1}, cableApagado);
    auto& sorteo = puerta.AddComponent<sorteaQueInterruptorMeAbre>();
    sorteo.interruptorDerecha = &Pulsador(puerta, e, "PulsadorDerecha", xLado, zp, *this);
    sorteo.interruptorCentro = &Pulsador(puerta, e, "PulsadorCentro", 0, zp, *this);
    sorteo.interruptorIzquierda = &Pulsador(puerta, e, "PulsadorIzquierda", -xLado, zp, *this);
    sorteo.cable6 = &cable6;
    sorteo.cable7 = &cable7;
    return sorteo;
}

abrirPuertaSiMeAcerco& DoorModel::PuertaProximidad(GameObject& padre, float x, float z, float alcance) const {
    GameObject& puerta = Puerta(padre, x, z);
    const EspacioPuerta e{x, z};
    GameObject& volumen = SceneBuilder::Node("Volumen", puerta);
    volumen.tag = "puerta";
    volumen.layer = CapasDelJuego::kVolumenesDePaso;
    // Across the corridor, from `alcance` before the door to just past it, so it stays open while passed.
    const float detras = 1.5f;
    // With `alcance` = 6 the box is 7.5 deep and its middle is at z - 2.25, so it covers z - 6 to
    // z + 1.5. Across, it is centred on the parent's x = 0, wherever the door stands.
    const Vector3 centro = e.Local({0, 1.5f, z + (detras - alcance) / 2});
    SceneBuilder::Box(volumen, {19.6f, 3, alcance + detras}, true, centro);
    EnemyEffects::Sound(volumen, SoundEffect::ObstacleHit, 0.8f, 0.55f);
    return volumen.AddComponent<abrirPuertaSiMeAcerco>();
}

// The trap's node isn't turned, so its pieces use plain local coordinates and its cables have
// their own small builder without the door's conversion.
lanzarCubosTrampa& DoorModel::Trampa(GameObject& padre, const std::string& nombre, float x, float z) const {
    GameObject& trampa = SceneBuilder::Node(nombre, padre, {x, 0, z});
    const Vector3 c1 = lanzarCubosTrampa::kPosicionCubo1, c2 = lanzarCubosTrampa::kPosicionCubo2;
    const float medio = kLadoPulsador / 2;
    auto cable = [&](const char* n, const Vector3& a, const Vector3& b) {
        const Vector3 d = glm::abs(b - a);
        SceneBuilder::Shape(n, trampa, platform::Mesh::Cube(), (a + b) * 0.5f,
                            {std::max(d.x, kGrosorCable), 0.04f, std::max(d.z, kGrosorCable)}, cableApagado);
    };
    // Towards where each cube lands, and ahead to the line they land on.
    cable("Cable1", {-medio, kAlturaCable, 0}, {c1.x, kAlturaCable, 0});
    cable("Cable2", {medio, kAlturaCable, 0}, {c2.x, kAlturaCable, 0});
    cable("Cable3", {0, kAlturaCable, medio}, {0, kAlturaCable, c1.z});

    GameObject& p = SceneBuilder::Node("PulsadorTrampa", trampa);
    p.tag = "bonus";
    p.layer = CapasDelJuego::kVolumenesDePaso;
    SceneBuilder::Box(p, {kLadoPulsador + 0.2f, 2.4f, kLadoPulsador + 0.2f}, true, {0, 1.2f, 0});
    SceneBuilder::Shape("Placa", p, platform::Mesh::Cube(), {0, 0.04f, 0}, {kLadoPulsador, 0.08f, kLadoPulsador},
                        placaTrampa);
    EnemyEffects::Sound(p, SoundEffect::Unlock, 0.9f, 0.6f);
    auto& t = p.AddComponent<lanzarCubosTrampa>();
    t.materialSeleccionado = placaTrampa;
    t.materialApagado = cableApagado;
    // Under the pad, so what kills is found from the trap; lethal, thrown by their own bodies.
    for (int i = 0; i < 2; ++i) {
        // The pad has no offset from the trap, so the same c1 and c2 put a cube, child of the pad,
        // and its hatch, child of the trap, on one vertical line. `this->` is needed because the
        // reference being declared already hides the member of that name.
        GameObject& cubo = SceneBuilder::Hidden(SceneBuilder::Cube("CuboTrampa" + std::to_string(i + 1), p,
                                                                   i == 0 ? c1 : c2,
                                                                   {kLadoCubo, kLadoCubo, kLadoCubo}, this->cubo));
        auto& cuerpo = cubo.AddComponent<platform::Rigidbody>();
        cuerpo.mass = kMasaCubo;
        (i == 0 ? t.cubo1 : t.cubo2) = &cubo;
    }
    // A hatch is 0.2 wider than its cube on each side and spans heights 7.93 to 7.99.
    for (const Vector3& c : {c1, c2})
        SceneBuilder::Shape("Trampilla", trampa, platform::Mesh::Cube(), {c.x, 7.96f, c.z},
                            {kLadoCubo + 0.4f, 0.06f, kLadoCubo + 0.4f}, borde);
    return t;
}

}  // namespace game
