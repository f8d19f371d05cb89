/*
 * Lays out what the player sees while the game loads: a camera over a plain backdrop, two texts in
 * world space and a progress bar made of two overlay images. Register hands Build to SceneManager;
 * Build creates the objects, leaves the bar empty and passes it to CargaInicialPC.
 */
#include "content/LoadingScene.h"

#include "content/SceneBuilder.h"
#include "menu/TraducirEsteTexto.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Image.h"
#include "platform/render/TextMesh.h"
#include "platform/store/SceneManager.h"
#include "score/CargaInicialPC.h"

namespace game {

using platform::Color;
using platform::GameObject;

namespace {

constexpr Color kFondo{0.02f, 0.02f, 0.05f, 1};
constexpr Color kCian{0.1f, 0.9f, 1, 1};
constexpr Color kTenue{0.55f, 0.65f, 0.8f, 1};
constexpr Color kCarril{0.06f, 0.12f, 0.2f, 1};

// The bar, in screen fractions: wide and thin, below the caption.
constexpr platform::Vector2 kBarraMin{0.3f, 0.36f}, kBarraMax{0.7f, 0.39f};

}  // namespace

void LoadingScene::Build(platform::World&) {
    GameObject& ojo = SceneBuilder::Node("Camara", nullptr);
    auto& camara = ojo.AddComponent<platform::Camera>();
    camara.clearFlags = platform::Camera::ClearFlags::SolidColor;
    camara.backgroundColor = kFondo;
    camara.fieldOfView = 60;

    // Two units ahead of the eye, where a 60-degree view is 2.3 units high.
    GameObject& textos = SceneBuilder::Node("Textos", nullptr, {0, 0, 2});
    // At this depth, y = 0.3 lands about 63% up the view (0.5 + 0.3 / 2.31) and the caption about
    // 51%, both clear of the bar's top at 39%.
    SceneBuilder::Text("Titulo", textos, {0, 0.3f, 0}, "VR RUNNER", 0.22f, kCian);
    platform::TextMesh& cargando = SceneBuilder::Text("Cargando", textos, {0, 0.02f, 0}, "#loading", 0.08f, kTenue);
    cargando.gameObject().AddComponent<TraducirEsteTexto>();

    // The rail first: overlays draw in creation order.
    GameObject& carril = SceneBuilder::Node("Carril", nullptr);
    auto& fondoBarra = carril.AddComponent<platform::Image>();
    fondoBarra.color = kCarril;
    fondoBarra.anchorMin = kBarraMin;
    fondoBarra.anchorMax = kBarraMax;
    GameObject& barraGo = SceneBuilder::Node("Barra", nullptr);
    auto& barra = barraGo.AddComponent<platform::Image>();
    barra.color = kCian;
    // Same anchors as the rail, so the unfilled part shows the rail exactly; half full, the bar
    // would span x 0.3 to 0.5.
    barra.anchorMin = kBarraMin;
    barra.anchorMax = kBarraMax;
    barra.fillOrigin = platform::Image::FillOrigin::Left;
    barra.fillAmount = 0;

    GameObject& carga = SceneBuilder::Node("CargaInicialPC", nullptr);
    // Points at the component itself, not a local copy, so it stays usable after Build returns.
    carga.AddComponent<CargaInicialPC>().loadingImage = &barra;
}

void LoadingScene::Register() { platform::SceneManager::Register(kName, [](platform::World& w) { Build(w); }); }

}  // namespace game
