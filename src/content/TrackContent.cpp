#include "content/TrackContent.h"

#include "content/SceneBuilder.h"
#include "platform/core/World.h"
#include "track/ManagerTramos.h"
#include "track/Tramo.h"
#include "track/TramosInicialFinal.h"

namespace game {

using platform::GameObject;
using platform::Vector3;

void TrackContent::BuildShell(GameObject& segment) {
    const float w = kHalfWidth, h = kHeight, l = kLength;
    GameObject& shell = SceneBuilder::Node("Carcasa", segment);
    SceneBuilder::Box(SceneBuilder::Node("Suelo", shell, {0, -0.25f, 0}), {2 * w, 0.5f, l});
    SceneBuilder::Box(SceneBuilder::Node("ParedIzquierda", shell, {-w - 0.25f, h / 2, 0}), {0.5f, h, l});
    SceneBuilder::Box(SceneBuilder::Node("ParedDerecha", shell, {w + 0.25f, h / 2, 0}), {0.5f, h, l});
    SceneBuilder::Box(SceneBuilder::Node("Techo", shell, {0, h + 0.25f, 0}), {2 * w, 0.5f, l});
}

GameObject& TrackContent::BuildRing() {
    GameObject& manager = SceneBuilder::Node("ManagerTramos", nullptr);
    GameObject& tramo1 = SceneBuilder::Node("Tramo1", manager, {0, 0, 20});
    tramo1.AddComponent<Tramo>();
    BuildShell(tramo1);
    auto& ring = manager.AddComponent<ManagerTramos>();
    ring.tTramos.emplace_back(&tramo1.transform());
    return manager;
}

GameObject& TrackContent::BuildStartSegment() {
    GameObject& parent = SceneBuilder::Node("TramosIniciales", nullptr);
    GameObject& segment = SceneBuilder::Node("TramoInicialFinal", parent);
    auto& tif = segment.AddComponent<TramosInicialFinal>();
    BuildShell(segment);
    // Behind the player: closes when the celebration starts.
    tif.paredAtras = &SceneBuilder::Hidden(SceneBuilder::Node("ParedAtras", segment, {0, kHeight / 2, -9.5f}));
    SceneBuilder::Box(*tif.paredAtras, {2 * kHalfWidth, kHeight, 0.5f});
    tif.confeti = &SceneBuilder::Hidden(SceneBuilder::Node("Confeti", segment, {0, kHeight - 1, 0}));
    // The final look: the volume that completes the level sits at the segment's centre, well inside it.
    GameObject& final = SceneBuilder::Hidden(SceneBuilder::Node("FinalTramo", segment));
    GameObject& gameOver = SceneBuilder::Node("VolumenGameOver", final, {0, kHeight / 2, 0});
    gameOver.tag = "gameOver";
    SceneBuilder::Box(gameOver, {2 * kHalfWidth, kHeight, 2}, true);
    tif.objetosFinal = &final;
    return segment;
}

}  // namespace game
