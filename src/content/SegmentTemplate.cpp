/*
 * Assembles one track segment in code: shell, time-bonus arch, reverb zone, enemies and obstacle
 * modules, all under the Tramo's own object. Build runs the steps in order, and each stores
 * pointers to what it made in the Tramo, so pieces can later be reached without searching by name.
 * Alternatives are built together up front: plain and windowed ceiling and walls, three floors,
 * and an arch that starts hidden. Storage for animators and particles is reserved at the end, so
 * content that has them must already be in place. In the coordinates x runs across the corridor, y
 * up and z along it.
 */
#include "content/SegmentTemplate.h"

#include <memory>
#include <string>

#include "content/CapasDelJuego.h"
#include "content/DroneModel.h"
#include "content/MineModel.h"
#include "content/ModuleBuilder.h"
#include "content/ModuleLibrary.h"
#include "content/ModuleMaterials.h"
#include "content/MortarModel.h"
#include "content/SceneBuilder.h"
#include "content/SceneMaterials.h"
#include "content/SoundEffect.h"
#include "content/Soundtrack.h"
#include "content/TrackContent.h"
#include "content/TurretModel.h"
#include "platform/anim/Animator.h"
#include "platform/render/ParticleSystem.h"
#include "mechanisms/alargarContadorTiempo.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioReverbZone.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "track/Tramo.h"

namespace game {

using platform::GameObject;
using platform::Vector3;

namespace {

// The window variants below use literal offsets that only add up for a half-width of 10 and a
// length of 20, so changing either constant means reworking them.
constexpr float w = TrackContent::kHalfWidth, h = TrackContent::kHeight, l = TrackContent::kLength;

// An unscaled group node. Parts hang from it at their true size, which they could not do under a
// Cube, whose node carries a scale.
GameObject& Pieza(const char* nombre, GameObject& carcasa) { return SceneBuilder::Node(nombre, carcasa); }

// The arch's chime, synthesised once per process and shared by every segment and scene.
std::shared_ptr<const platform::AudioClip> JingleDelArco() {
    // Rendered on the first call, so the first segment built pays for the synthesis; the static
    // then holds the clip until the process ends.
    static const std::shared_ptr<const platform::AudioClip> clip = Soundtrack::RenderEffect(SoundEffect::Points);
    return clip;
}

}  // namespace

void SegmentTemplate::Build(Tramo& tramo, const SceneMaterials& escena, const ModuleMaterials& modulos) {
    Carcasa(tramo, escena, modulos);
    CheckPoint(tramo, modulos);
    // Where the segment's reverb zone goes; the engine has no reverb zones yet, so the node stands alone.
    tramo.reverb = &SceneBuilder::Node("Reverb", tramo.gameObject(), {0, h / 2, 0});
    // The corridor rings a little: the zone covers the segment and fades out over the next one.
    auto& zone = tramo.reverb->AddComponent<platform::AudioReverbZone>();
    zone.reverbPreset = platform::AudioReverbPreset::Hallway;
    // The zone is centred on the segment, so 10 reaches both ends of its 20 length and 20 reaches
    // another 10 beyond them.
    zone.minDistance = 10;
    zone.maxDistance = 20;
    Enemigos(tramo, modulos);
    GameObject& obstaculos = SceneBuilder::Node("Obstaculos", tramo.gameObject());
    ModuleBuilder builder(obstaculos, escena, modulos);
    ModuleLibrary::Build(builder);
    // Each direct child counts as one obstacle, listed in child order. A helper node placed
    // directly under `obstaculos` would therefore be listed as an obstacle too.
    for (int i = 0; i < obstaculos.transform().childCount(); ++i)
        tramo.obstaculosGO.emplace_back(&obstaculos.transform().GetChild(i)->gameObject());
    // This segment is the first of the ring as well as the original of the others: its animators and particles get
    // the storage that the copies get when they are made.
    for (platform::Animator* animator : tramo.gameObject().GetComponentsInChildren<platform::Animator>(true))
        animator->Reserve();
    for (platform::ParticleSystem* particulas : tramo.gameObject().GetComponentsInChildren<platform::ParticleSystem>(true))
        particulas->Reserve();
}

// Variants of the same surface share the same space and are all left active here; the pointers
// stored in `t` allow one of each to be chosen later.
void SegmentTemplate::Carcasa(Tramo& t, const SceneMaterials& e, const ModuleMaterials& m) {
    GameObject& c = SceneBuilder::Node("Carcasa", t.gameObject());
    const float p = kAltoPared;

    // Half of the 0.5 thickness is added to h, so the slab's underside lies exactly at the
    // corridor's height.
    t.techoNormal = &SceneBuilder::Cube("TechoNormal", c, {0, h + 0.25f, 0}, {2 * w, 0.5f, l}, e.techo);
    GameObject& techoVentana = Pieza("TechoVentana", c);
    // The slabs cover x from -10 to -4 and from 4 to 10, leaving the 8-wide gap that the glass
    // fills. Neither the glass nor the beams have a collider, so that strip is open to physics.
    SceneBuilder::Cube("LosaIzquierda", techoVentana, {-7, h + 0.25f, 0}, {6, 0.5f, l}, e.techo);
    SceneBuilder::Cube("LosaDerecha", techoVentana, {7, h + 0.25f, 0}, {6, 0.5f, l}, e.techo);
    SceneBuilder::Cube("Cristal", techoVentana, {0, h + 0.25f, 0}, {8, 0.05f, l}, m.cristal, false);
    for (float z : {-5.0f, 0.0f, 5.0f})
        SceneBuilder::Cube("Viga", techoVentana, {0, h + 0.2f, z}, {8, 0.3f, 0.4f}, e.metal, false);
    t.techoVentana = &techoVentana;

    for (float lado : {1.0f, -1.0f}) {
        // Pushing the centre out by half the wall's thickness keeps the inner face at w: 10.25 -
        // 0.25 = 10.
        const float x = lado * (w + 0.25f);
        GameObject& normal = SceneBuilder::Cube(lado > 0 ? "ParedDerechaNormal" : "ParedIzquierdaNormal", c,
                                                {x, p / 2, 0}, {0.5f, p, l}, e.paredes);
        GameObject& ventana = Pieza(lado > 0 ? "ParedDerechaVentana" : "ParedIzquierdaVentana", c);
        SceneBuilder::Cube("Zocalo", ventana, {x, 0.75f, 0}, {0.5f, 1.5f, l}, e.paredes);
        // Fills from the window's top at 5.5 up to p, so p must exceed 5.5. With p = 8 the centre
        // is 6.75 and the height 2.5, spanning 5.5 to 8.
        SceneBuilder::Cube("Dintel", ventana, {x, (5.5f + p) / 2, 0}, {0.5f, p - 5.5f, l}, e.paredes);
        // Four 0.8-wide pillars leave three equal openings of 5.6: the middle one from -2.8 to
        // 2.8, the outer ones from 3.6 to 9.2 on either side. They stand between the sill at 1.5
        // and the lintel at 5.5.
        for (float z : {-9.6f, -3.2f, 3.2f, 9.6f})
            SceneBuilder::Cube("Montante", ventana, {x, 3.5f, z}, {0.5f, 4, 0.8f}, e.paredes);
        // One pane runs the whole length through the pillars, shifted 0.05 towards the corridor.
        // It has no collider, so the openings do not block anything.
        SceneBuilder::Cube("Cristal", ventana, {x - lado * 0.05f, 3.5f, 0}, {0.05f, 4, l}, m.cristal, false);
        if (lado > 0) {
            t.paredDerechaNormal = &normal;
            t.paredDerechaVentana = &ventana;
        } else {
            t.paredIzquierdaNormal = &normal;
            t.paredIzquierdaVentana = &ventana;
        }
    }

    GameObject& sueloNormal = Pieza("SueloNormal", c);
    SceneBuilder::Cube("Losa", sueloNormal, {0, -0.25f, 0}, {2 * w, 0.5f, l}, e.suelo);
    // Ends flush with the segment, from z = 9.9 to 10, and rests on the slab's top at y = 0.
    // Without a collider it adds no step to the floor.
    SceneBuilder::Cube("Junta", sueloNormal, {0, 0.01f, l / 2 - 0.05f}, {2 * w, 0.02f, 0.1f}, e.bordesCalidos, false);
    t.sueloNormal = &sueloNormal;

    // A glass lane down the middle, neon-edged, over a deep floor in the level's colour.
    GameObject& sueloVentana = Pieza("SueloVentana", c);
    SceneBuilder::Cube("LosaIzquierda", sueloVentana, {-6.5f, -0.25f, 0}, {7, 0.5f, l}, e.suelo);
    SceneBuilder::Cube("LosaDerecha", sueloVentana, {6.5f, -0.25f, 0}, {7, 0.5f, l}, e.suelo);
    // This glass keeps its collider, unlike the panes in the ceiling and walls, because no slab
    // lies under the lane between x = -3 and 3.
    SceneBuilder::Cube("Cristal", sueloVentana, {0, -0.05f, 0}, {6, 0.05f, l}, m.cristal);
    SceneBuilder::Cube("BordeIzquierdo", sueloVentana, {-3, 0.01f, 0}, {0.1f, 0.02f, l}, e.bordes, false);
    SceneBuilder::Cube("BordeDerecho", sueloVentana, {3, 0.01f, 0}, {0.1f, 0.02f, l}, e.bordes, false);
    // Visible only, with no collider. PlayerRig parks idle bullets at y = -8, so the pit has to
    // stay well above that depth.
    SceneBuilder::Cube("Fondo", sueloVentana, {0, -4, 0}, {6, 0.1f, l}, e.suelo, false);
    t.sueloVentana = &sueloVentana;

    // Four square windows, two on each side of a solid middle lane.
    GameObject& alternativo = Pieza("SueloVentanaAlternativo", c);
    SceneBuilder::Cube("LosaCentral", alternativo, {0, -0.25f, 0}, {6, 0.5f, l}, e.suelo);
    for (float lado : {1.0f, -1.0f}) {
        const float x = lado * 6.5f;
        // Along z the pieces meet edge to edge: slab -10 to -7, glass -7 to -3, slab -3 to 3,
        // glass 3 to 7, slab 7 to 10. Resizing one means moving its neighbours, or a gap opens in
        // the floor.
        SceneBuilder::Cube("LosaAtras", alternativo, {x, -0.25f, -8.5f}, {7, 0.5f, 3}, e.suelo);
        SceneBuilder::Cube("LosaMedio", alternativo, {x, -0.25f, 0}, {7, 0.5f, 6}, e.suelo);
        SceneBuilder::Cube("LosaDelante", alternativo, {x, -0.25f, 8.5f}, {7, 0.5f, 3}, e.suelo);
        SceneBuilder::Cube("VentanaAtras", alternativo, {x, -0.05f, -5}, {7, 0.05f, 4}, m.cristal);
        SceneBuilder::Cube("VentanaDelante", alternativo, {x, -0.05f, 5}, {7, 0.05f, 4}, m.cristal);
        SceneBuilder::Cube("BordeAtras", alternativo, {x, 0.01f, -3}, {7, 0.02f, 0.1f}, e.bordesCalidos, false);
        SceneBuilder::Cube("BordeDelante", alternativo, {x, 0.01f, 3}, {7, 0.02f, 0.1f}, e.bordesCalidos, false);
        SceneBuilder::Cube("Fondo", alternativo, {x, -4, 0}, {7, 0.1f, l}, e.suelo, false);
    }
    t.sueloVentanaAlternativo = &alternativo;

    // The corner strips lie just inside the corridor, touching wall and ceiling or floor: 0.2 wide
    // around w - 0.1 spans 9.8 to 10. They belong to no variant, so they fit whichever walls and
    // floor are shown.
    t.esquinaSuperiorDercha = &SceneBuilder::Cube("EsquinaSuperiorDerecha", c, {w - 0.1f, h - 0.05f, 0},
                                                  {0.2f, 0.1f, l}, e.bordesCalidos, false);
    t.esquinaSuperiorIzquierda = &SceneBuilder::Cube("EsquinaSuperiorIzquierda", c, {-w + 0.1f, h - 0.05f, 0},
                                                     {0.2f, 0.1f, l}, e.bordesCalidos, false);
    t.esquinaInferiorDerecha =
        &SceneBuilder::Cube("EsquinaInferiorDerecha", c, {w - 0.1f, 0.05f, 0}, {0.2f, 0.1f, l}, e.bordes, false);
    t.esquinaInferiorIzquierda =
        &SceneBuilder::Cube("EsquinaInferiorIzquierda", c, {-w + 0.1f, 0.05f, 0}, {0.2f, 0.1f, l}, e.bordes, false);
}

// The module is switched off before its parts are added and stays so until something activates it
// through `obstaculoCheckPoint`. The arch is only for show; the separate trigger volume is what
// detects a pass.
void SegmentTemplate::CheckPoint(Tramo& t, const ModuleMaterials& m) {
    GameObject& modulo = SceneBuilder::Hidden(SceneBuilder::Node("ModuloCheckPoint", t.gameObject()));
    GameObject& arco = SceneBuilder::Node("Arco", modulo);
    // The frame stands clear of the player's lane (|x| >= 9, y >= 7.3); only the arch's volume is reached.
    SceneBuilder::Cube("PosteIzquierdo", arco, {-9.4f, h / 2 - 0.2f, 0}, {0.6f, h - 0.4f, 0.6f}, m.arco, false);
    SceneBuilder::Cube("PosteDerecho", arco, {9.4f, h / 2 - 0.2f, 0}, {0.6f, h - 0.4f, 0.6f}, m.arco, false);
    SceneBuilder::Cube("Dintel", arco, {0, h - 0.4f, 0}, {19.4f, 0.6f, 0.6f}, m.arco, false);
    // Fits between the posts' inner faces, 2 x 9.1 = 18.2 wide, and spans y from 0.3 to h - 0.9,
    // just short of the lintel.
    SceneBuilder::Cube("Cortina", arco, {0, h / 2 - 0.3f, 0}, {18.2f, h - 1.2f, 0.02f}, m.cristal, false);
    // The label is fixed text and reads nothing from alargarContadorTiempo, so the two must be
    // kept in step by hand.
    SceneBuilder::Text("Letrero", arco, {0, h - 1.4f, -0.4f}, "+20 s", 0.6f, {0.2f, 1, 0.55f, 1});
    GameObject& volumen = SceneBuilder::Node("ArcoTiempo", modulo, {0, h / 2, 0});
    volumen.tag = "bonus";
    volumen.layer = CapasDelJuego::kVolumenesDePaso;
    // Spans nearly the whole cross-section, so the arch counts from any lane, while a margin of
    // 0.1 on each side keeps the trigger off the walls, floor and ceiling.
    SceneBuilder::Box(volumen, {2 * w - 0.2f, h - 0.2f, 1}, true);
    volumen.AddComponent<alargarContadorTiempo>();
    auto& jingle = volumen.AddComponent<platform::AudioSource>();
    jingle.clip = JingleDelArco();
    jingle.outputGroup = "FX";
    jingle.volume = 0.7f;
    t.obstaculoCheckPoint = &modulo;
}

void SegmentTemplate::Enemigos(Tramo& t, const ModuleMaterials& m) {
    GameObject& enemigos = SceneBuilder::Node("Enemigos", t.gameObject());
    GameObject& drones = SceneBuilder::Node("Drones", enemigos);
    GameObject& torretas = SceneBuilder::Node("Torretas", enemigos);
    GameObject& morteros = SceneBuilder::Node("Morteros", enemigos);
    GameObject& minas = SceneBuilder::Node("Minas", enemigos);
    // One DroneModel is set up from the materials and reused for every drone, while the other
    // enemy kinds go through static Build calls.
    const DroneModel dron(m);
    // Names count from 1 but the lists from 0, so `drones[0]` is "Dron1"; the other kinds follow
    // the same pattern. No position is passed for any enemy here.
    for (int i = 1; i <= kDronesPorTramo; ++i) t.drones.emplace_back(&dron.Build(drones, "Dron" + std::to_string(i)));
    for (int i = 1; i <= kTorretasPorTramo; ++i)
        t.torretas.emplace_back(&TurretModel::Build(torretas, "Torreta" + std::to_string(i), m));
    for (int i = 1; i <= kMorterosPorTramo; ++i)
        t.morteros.emplace_back(&MortarModel::Build(morteros, "Mortero" + std::to_string(i), m));
    for (int i = 1; i <= kMinasPorTramo; ++i)
        t.minas.emplace_back(&MineModel::Build(minas, "Mina" + std::to_string(i), m));
}

}  // namespace game
