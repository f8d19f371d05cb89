/*
 * Builds a swinging hammer out of boxes and drives it with a generated animation instead of
 * per-frame code. Build places the fixed mount and axle under the parent, hangs the moving parts
 * from a pivot node, and gives that pivot an Animator. Its controller comes from Controller, which
 * wraps one period of a cosine, sampled by Coseno, in a single state.
 */
#include "content/HammerModel.h"

#include <cmath>
#include <utility>
#include <vector>

#include "content/ModuleMaterials.h"
#include "content/SceneBuilder.h"
#include "content/SceneMaterials.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Mathf.h"
#include "platform/render/Mesh.h"

namespace game {

using platform::AnimationClip;
using platform::AnimationCurve;
using platform::GameObject;
using platform::Keyframe;
using platform::MaterialPtr;
using platform::Mesh;
using platform::Vector3;

namespace {

// Keys per period of the swing; with exact slopes the Hermite pieces follow the cosine to a small fraction of a degree.
constexpr int kClaves = 12;

const MaterialPtr& Neon() {
    // Created on the first call and shared by the hammers built after it, so changing it for one
    // changes it for all.
    static const MaterialPtr m =
        SceneMaterials::Lit("MartilloNeon", {0.1f, 0.85f, 1, 1}, {1, 1, 1, 1}, {0.1f, 0.8f, 1, 1});
    return m;
}

// `periodo` must not be zero, as it divides here.
AnimationCurve Coseno(const HammerModel::Balanceo& b) {
    const float w = 2 * platform::Mathf::PI / b.periodo;
    std::vector<Keyframe> claves;
    // Runs to kClaves inclusive: the 13th key falls on the end of the period with the value and
    // slope of the first, so the loop joins smoothly.
    for (int i = 0; i <= kClaves; ++i) {
        const float t = b.periodo * static_cast<float>(i) / kClaves;
        const float fase = w * t + 2 * platform::Mathf::PI * b.fase;
        // The cosine's derivative in degrees per second. With the defaults, the key at t = 0.6 has
        // angle 0 and slope about -118, the fastest point of the swing.
        const float pendiente = -b.amplitud * w * std::sin(fase);
        claves.push_back({t, b.amplitud * std::cos(fase), pendiente, pendiente});
    }
    return AnimationCurve(std::move(claves));
}

}  // namespace

std::shared_ptr<const platform::AnimatorController> HammerModel::Controller(const Balanceo& b) {
    auto clip = std::make_shared<AnimationClip>(kEstado, b.periodo, true);
    clip->SetCurve("", AnimationClip::Property::EulerZ, Coseno(b));
    auto c = std::make_shared<platform::AnimatorController>();
    c->AddState(kEstado, std::move(clip));
    return c;
}

platform::Animator& HammerModel::Build(GameObject& padre, const std::string& nombre, const Vector3& eje,
                                       const Balanceo& balanceo, const ModuleMaterials& m) {
    // The mount spans from eje.y up to techo + 0.4, so the axle must lie below that top for a
    // positive height.
    const float techo = 8;
    // The mount from the ceiling and the axle the hammer turns on; they never move.
    SceneBuilder::Cube(nombre + "Soporte", padre, {eje.x, (eje.y + techo) / 2 + 0.2f, eje.z},
                       {0.8f, techo - eje.y + 0.4f, 1.9f}, m.obstaculo, false);
    SceneBuilder::Shape(nombre + "Eje", padre, Mesh::Cylinder(), eje, {0.7f, 1.1f, 0.7f}, Neon(), {90, 0, 0});

    GameObject& pivote = SceneBuilder::Node(nombre, padre, eje);
    const float y = -kBrazo, alto = kTamanoCabeza.y;
    // The handle stops at the top of the head: 6 - 1.8 / 2 = 5.1, while the head fills -5.1 to
    // -6.9.
    const float mango = kBrazo - alto / 2;
    SceneBuilder::Cube("MartilloMango", pivote, {0, -mango / 2, 0}, {0.45f, mango, 0.6f}, m.obstaculo);
    SceneBuilder::Cube("MartilloCabeza", pivote, {0, y, 0}, kTamanoCabeza, m.obstaculo);
    // Glowing bands round the head and its striking faces, so it reads in the fog as it comes.
    const float x = kTamanoCabeza.x / 2 + 0.02f;
    for (float lado : {-1.0f, 1.0f}) {
        // The extra 0.04 lifts the band 0.02 clear of the head's surfaces, so they don't share a
        // plane and flicker.
        SceneBuilder::Cube("BandaCabeza", pivote, {lado * 0.7f, y, 0}, {0.12f, alto + 0.04f, kTamanoCabeza.z + 0.04f},
                           Neon(), false);
        SceneBuilder::Cube("Cara", pivote, {lado * x, y, 0}, {0.04f, alto * 0.6f, kTamanoCabeza.z * 0.6f},
                           m.bordeObstaculo, false);
    }
    SceneBuilder::Cube("FiloMango", pivote, {0, -mango / 2, -0.31f}, {0.1f, mango, 0.02f}, Neon(), false);

    auto& animator = pivote.AddComponent<platform::Animator>();
    animator.controller = Controller(balanceo);
    return animator;
}

}  // namespace game
