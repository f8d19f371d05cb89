/*
 * Builds the corridor's pieces as object trees: a shell of floor, walls and ceiling, a ring
 * manager holding one segment, and the start segment that also carries the finish. Both segment
 * builders create a root without a parent, but BuildRing returns that root while BuildStartSegment
 * returns the child under it. The start segment's back wall, confetti and finish are made hidden
 * and handed to TramosInicialFinal through its pointers.
 */
#include "content/TrackContent.h"

#include "content/CapasDelJuego.h"
#include "content/CelebrationRobots.h"
#include "content/Confetti.h"
#include "content/ModuleMaterials.h"
#include "content/SceneBuilder.h"
#include "content/SceneMaterials.h"
#include "content/SegmentTemplate.h"
#include "platform/core/World.h"
#include "track/ManagerTramos.h"
#include "track/Tramo.h"
#include "track/TramosInicialFinal.h"

namespace game {

using platform::GameObject;
using platform::Vector3;

// Positions are local to the segment, whose origin is the middle of the floor: z runs from -10 to
// 10 and the floor's top lies at y = 0.
void TrackContent::BuildShell(GameObject& segment, const SceneMaterials& m) {
    const float w = kHalfWidth, h = kHeight, l = kLength;
    GameObject& shell = SceneBuilder::Node("Carcasa", segment);
    SceneBuilder::Cube("Suelo", shell, {0, -0.25f, 0}, {2 * w, 0.5f, l}, m.suelo);
    // Centred half a thickness outside the corridor: at x = -10.25 and 0.5 thick, its inner face
    // is at -10 and the full width stays free.
    SceneBuilder::Cube("ParedIzquierda", shell, {-w - 0.25f, h / 2, 0}, {0.5f, h, l}, m.paredes);
    SceneBuilder::Cube("ParedDerecha", shell, {w + 0.25f, h / 2, 0}, {0.5f, h, l}, m.paredes);
    SceneBuilder::Cube("Techo", shell, {0, h + 0.25f, 0}, {2 * w, 0.5f, l}, m.techo);
    // Glowing strips along the four inner corners, and a seam across the floor at the segment's front.
    SceneBuilder::Cube("BordeSueloIzquierdo", shell, {-w + 0.1f, 0.05f, 0}, {0.2f, 0.1f, l}, m.bordes, false);
    SceneBuilder::Cube("BordeSueloDerecho", shell, {w - 0.1f, 0.05f, 0}, {0.2f, 0.1f, l}, m.bordes, false);
    SceneBuilder::Cube("BordeTechoIzquierdo", shell, {-w + 0.1f, h - 0.05f, 0}, {0.2f, 0.1f, l}, m.bordesCalidos, false);
    SceneBuilder::Cube("BordeTechoDerecho", shell, {w - 0.1f, h - 0.05f, 0}, {0.2f, 0.1f, l}, m.bordesCalidos, false);
    // Centred 0.05 short of the front edge, so the 0.1 deep seam ends at z = 10 and does not stick
    // out of the segment.
    SceneBuilder::Cube("Junta", shell, {0, 0.01f, l / 2 - 0.05f}, {2 * w, 0.02f, 0.1f}, m.bordesCalidos, false);
}

GameObject& TrackContent::BuildRing(const SceneMaterials& materials) {
    GameObject& manager = SceneBuilder::Node("ManagerTramos", nullptr);
    GameObject& tramo1 = SceneBuilder::Node("Tramo1", manager, {0, 0, 20});
    ModuleMaterials modulos = ModuleMaterials::Create();
    // Set before the template is built, as Build is handed these materials on the next line.
    modulos.acentoEnemigo = materials.acentos;
    SegmentTemplate::Build(tramo1.AddComponent<Tramo>(), materials, modulos);
    auto& ring = manager.AddComponent<ManagerTramos>();
    ring.tTramos.emplace_back(&tramo1.transform());
    return manager;
}

GameObject& TrackContent::BuildStartSegment(const SceneMaterials& materials) {
    GameObject& parent = SceneBuilder::Node("TramosIniciales", nullptr);
    GameObject& segment = SceneBuilder::Node("TramoInicialFinal", parent);
    auto& tif = segment.AddComponent<TramosInicialFinal>();
    BuildShell(segment, materials);
    // Behind the player: closes when the celebration starts.
    tif.paredAtras = &SceneBuilder::Hidden(SceneBuilder::Cube("ParedAtras", segment, {0, kHeight / 2, -9.5f},
                                                              {2 * kHalfWidth, kHeight, 0.5f}, materials.paredes));
    tif.confeti = &SceneBuilder::Hidden(SceneBuilder::Node("Confeti", segment, {0, kHeight - 1, 0}));
    // The final look: the volume that completes the level sits at the segment's centre, well inside it.
    GameObject& final = SceneBuilder::Hidden(SceneBuilder::Node("FinalTramo", segment));
    GameObject& gameOver = SceneBuilder::Node("VolumenGameOver", final, {0, kHeight / 2, 0});
    gameOver.tag = "gameOver";
    gameOver.layer = CapasDelJuego::kVolumenesDePaso;
    // Spans the corridor's full 20 by 16 cross-section, so nothing travelling along z inside the
    // shell can go around it; it reaches from z = -1 to 1.
    SceneBuilder::Box(gameOver, {2 * kHalfWidth, kHeight, 2}, true);
    SceneBuilder::Cube("Meta", final, {0, 0.03f, 0}, {2 * kHalfWidth, 0.04f, 2}, materials.volumen, false);
    // Points at the parent of the volume and the floor mark, so switching that one object on
    // brings out both.
    tif.colliderNielCompletado = &final;
    CelebrationRobots::AddToSegment(segment, tif);
    // Dereferences tif.confeti, so it has to come after the assignment above.
    Confetti::Dress(*tif.confeti);
    return segment;
}

}  // namespace game
