/*
 * Assembles the whole scene in one pass and wires it by hand: each builder returns what it made,
 * and Build fills in the references between managers, start segment, player, menu and ring once
 * both ends exist. One set of materials and one music source are handed from builder to builder,
 * so those parts stay linked through them. The order of the calls matters, since the menu needs
 * the start segment and the score, and the sound wiring needs the player. Register only stores the
 * recipe; the building happens when the scene manager runs it with a World.
 */
#include "content/MainScene.h"

#include "content/CapasDelJuego.h"
#include "content/PlayerRig.h"
#include "content/SceneBuilder.h"
#include "content/MusicLibrary.h"
#include "content/LevelPictures.h"
#include "content/MainMenu.h"
#include "content/MusicScenery.h"
#include "content/SceneMaterials.h"
#include "content/ScorePopup.h"
#include "content/SoundContent.h"
#include "content/TrackContent.h"
#include "content/TrackDecorations.h"
#include "content/TvCamera.h"
#include "flow/AccionesJugador.h"
#include "flow/Debugs.h"
#include "flow/PlayerVR.h"
#include "mechanisms/PisandoFlechas.h"
#include "menu/ControladorMenu.h"
#include "menu/ManagerCalidad.h"
#include "menu/ManagerSonidos.h"
#include "menu/encenderSegunCalidad.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/store/SceneManager.h"
#include "score/Puntos.h"
#include "track/ManagerTramos.h"
#include "track/TramosInicialFinal.h"

namespace game {

using platform::Color;
using platform::GameObject;

// Fills three lists on the player that run in step: entry 0 of each holds the sky, the main colour
// and the glint of level 1, entry 14 those of level 15. It appends without clearing, so a second
// call on the same player would leave 30 entries in each list.
void MainScene::LevelLook(PlayerVR& vr, const SceneMaterials& m) {
    vr.materialSuelo = m.suelo;
    vr.materialParedes = m.paredes;
    vr.materialAcentos = m.acentos;
    // One look per level for 1 to 15; levels 16 to 30 wear them again. Each row: sky overhead, sky at the
    // horizon, floor and wall colour, their specular glint.
    struct Look {
        Color top, horizon, main, glint;
    };
    const Look looks[] = {
        {{0.02f, 0.02f, 0.08f, 1}, {0.25f, 0.05f, 0.40f, 1}, {0.10f, 0.10f, 0.20f, 1}, {0.6f, 0.2f, 1.0f, 1}},
        {{0.00f, 0.05f, 0.06f, 1}, {0.00f, 0.35f, 0.40f, 1}, {0.05f, 0.15f, 0.15f, 1}, {0.1f, 0.9f, 1.0f, 1}},
        {{0.08f, 0.02f, 0.02f, 1}, {0.45f, 0.10f, 0.05f, 1}, {0.20f, 0.08f, 0.06f, 1}, {1.0f, 0.4f, 0.1f, 1}},
        {{0.02f, 0.06f, 0.02f, 1}, {0.10f, 0.40f, 0.15f, 1}, {0.06f, 0.16f, 0.08f, 1}, {0.3f, 1.0f, 0.4f, 1}},
        {{0.06f, 0.00f, 0.08f, 1}, {0.50f, 0.05f, 0.35f, 1}, {0.18f, 0.05f, 0.16f, 1}, {1.0f, 0.3f, 0.8f, 1}},
        {{0.07f, 0.06f, 0.00f, 1}, {0.50f, 0.40f, 0.05f, 1}, {0.18f, 0.15f, 0.04f, 1}, {1.0f, 0.9f, 0.3f, 1}},
        {{0.00f, 0.02f, 0.09f, 1}, {0.05f, 0.15f, 0.55f, 1}, {0.04f, 0.08f, 0.22f, 1}, {0.3f, 0.5f, 1.0f, 1}},
        {{0.05f, 0.05f, 0.05f, 1}, {0.35f, 0.35f, 0.38f, 1}, {0.14f, 0.14f, 0.15f, 1}, {0.9f, 0.9f, 1.0f, 1}},
        {{0.09f, 0.03f, 0.00f, 1}, {0.55f, 0.22f, 0.02f, 1}, {0.22f, 0.10f, 0.03f, 1}, {1.0f, 0.6f, 0.2f, 1}},
        {{0.00f, 0.07f, 0.04f, 1}, {0.00f, 0.45f, 0.28f, 1}, {0.03f, 0.18f, 0.12f, 1}, {0.2f, 1.0f, 0.7f, 1}},
        {{0.08f, 0.00f, 0.03f, 1}, {0.55f, 0.02f, 0.12f, 1}, {0.20f, 0.03f, 0.07f, 1}, {1.0f, 0.2f, 0.4f, 1}},
        {{0.03f, 0.00f, 0.09f, 1}, {0.20f, 0.02f, 0.55f, 1}, {0.09f, 0.04f, 0.22f, 1}, {0.6f, 0.4f, 1.0f, 1}},
        {{0.05f, 0.07f, 0.00f, 1}, {0.35f, 0.50f, 0.02f, 1}, {0.13f, 0.18f, 0.03f, 1}, {0.8f, 1.0f, 0.2f, 1}},
        {{0.00f, 0.04f, 0.08f, 1}, {0.02f, 0.30f, 0.55f, 1}, {0.03f, 0.12f, 0.20f, 1}, {0.2f, 0.7f, 1.0f, 1}},
        {{0.09f, 0.05f, 0.06f, 1}, {0.60f, 0.35f, 0.40f, 1}, {0.22f, 0.14f, 0.16f, 1}, {1.0f, 0.8f, 0.9f, 1}},
    };
    // Each row gets a sky material of its own, so the fifteen skies can be held side by side and
    // swapped whole. All three lists grow in the same turn of the loop, which keeps their indices
    // matched.
    for (const auto& l : looks) {
        auto sky = std::make_shared<platform::Material>("Cielo", "Skybox");
        sky->SetColor("_SkyTint", l.top);
        sky->SetColor("_GroundColor", l.horizon);
        vr.skyboxesDelNivel.push_back(sky);
        vr.colorPrincipalDelNivel.push_back(l.main);
        vr.colorReflejoDelNivel.push_back(l.glint);
    }
}

void MainScene::Build(platform::World&, const Settings& settings) {
    // Runs before the first object is made, because the builders below already put objects on the
    // game's layers.
    CapasDelJuego::Configurar();
    // A whole run of the busiest level, debris at the highest quality included, stays under this.
    platform::Physics::Reserve(kCuerposPrevistos, kCollidersPrevistos);
    // Debugs comes first so its first frame (which clears the standalone flag) runs before every other first frame:
    // the ring then reads the flag as false and has 5 segments.
    SceneBuilder::Node("Debugs", nullptr).AddComponent<Debugs>();

    GameObject& managers = SceneBuilder::Node("Managers", nullptr);
    managers.AddComponent<AccionesJugador>();
    auto& puntos = managers.AddComponent<Puntos>();
    puntos.efectoPuntosPrefab = &ScorePopup::BuildTemplate();
    auto& sonidos = managers.AddComponent<ManagerSonidos>();
    auto& calidad = managers.AddComponent<ManagerCalidad>();
    // The music has one source, kept on its own child of the managers. The sound manager, the
    // scenery, the player and the sound wiring all receive this same source, so they act on the
    // same playback.
    GameObject& music = SceneBuilder::Node("Musica", managers);
    auto& musicSource = music.AddComponent<platform::AudioSource>();
    musicSource.outputGroup = "Music";
    sonidos.audioSourceMusica = &musicSource;
    const MusicScenery escenario = MusicScenery::Build(musicSource);

    SceneMaterials materials = SceneMaterials::Create();
    GameObject& start = TrackContent::BuildStartSegment(materials);
    escenario.AddToStartSegment(start);
    // Built between the start segment, whose transform it needs, and the menu. Moving it below the
    // menu would put the menu's first frame ahead of the player's, before the level is loaded.
    GameObject& player = PlayerRig::Build(start.transform(), materials);
    GameObject& menu = MainMenu::Build(start, puntos, materials);
    start.GetComponent<TramosInicialFinal>()->menu = &menu;
    GameObject& ring = TrackContent::BuildRing(materials);
    // The segment is looked up by name and used without a check, here and for the decorations
    // below, so the ring must keep a child called "Tramo1".
    escenario.AddToSegment(ring.transform().Find("Tramo1")->gameObject());
    GameObject& sun = SceneBuilder::Node("Luz", nullptr, {0, 10, 0}, {50, -30, 0});
    sun.AddComponent<platform::Light>().intensity = 0.9f;
    auto& look = platform::RenderSettings::Current();
    look.fog = true;
    look.fogStartDistance = 30;
    look.fogEndDistance = 90;

    auto& vr = *player.GetComponent<PlayerVR>();
    vr.managerTramos = ring.GetComponent<ManagerTramos>();
    vr.tramoInicial = start.GetComponent<TramosInicialFinal>();
    vr.audioSourceMusica = &musicSource;
    // Done before the decorations and the level pictures are given the player, so the looks are
    // already in its lists when those builders run.
    LevelLook(vr, materials);
    TrackDecorations::AddToStartSegment(start, materials, vr);
    TrackDecorations::AddToSegment(ring.transform().Find("Tramo1")->gameObject(), materials, vr);
    TrackDecorations::FootPrints(materials);
    // The TV cameras are optional: they copy the eye camera's culling mask, so without a head or a
    // camera on it they are not built and the quality manager's two camera fields are left as they
    // were.
    if (vr.cabeza)
        if (auto* ojo = vr.cabeza->gameObject().GetComponent<platform::Camera>()) {
            const TvCamera tv = TvCamera::Build(*vr.cabeza, ojo->cullingMask);
            calidad.cameraTvOptimizada = tv.optimizada;
            calidad.cameraTvOff = tv.apagada;
        }
    menu.GetComponent<ControladorMenu>()->imagenesNiveles = LevelPictures::Build(vr);
    // Held by shared pointer because this function's own handle ends with the build, while the
    // sound wiring may keep using the library during play.
    auto library = std::make_shared<MusicLibrary>(MusicLibrary::Options{settings.musicFolder, settings.silentMusic});
    SoundContent::Wire(sonidos, vr, musicSource, library, settings.waitForMusic);
    // The right blaster is built first.
    auto muzzles = player.GetComponentsInChildren<encenderSegunCalidad>(true);
    // The order of the result decides the sides: entry 0 is the right muzzle, entry 1 the left.
    // With fewer than two, neither field is set, so the manager does not end up with a single
    // muzzle on the wrong side.
    if (muzzles.size() >= 2) {
        calidad.muzzleDerecha = muzzles[0];
        calidad.muzzleIzquierda = muzzles[1];
    }
    // Every arrow pad shares one chevron material, which the quality manager scrolls.
    if (auto* pad = ring.GetComponentInChildren<PisandoFlechas>(true))
        if (auto* cinta = pad->transform().Find("Cinta"))
            if (auto* r = cinta->gameObject().GetComponent<platform::MeshRenderer>()) calidad.flechas = r->sharedMaterial();
    // Closes the circle: the player was given the ring's manager above, and the manager now gets
    // the player and the start segment. It can only be done once all three exist.
    auto& manager = *ring.GetComponent<ManagerTramos>();
    manager.player = &player.transform();
    manager.tramoInicialFinal = &start.transform();
}

void MainScene::Register(const Settings& settings) {
    // The settings are captured by value, so a load that happens long after this call still has
    // its own copy of the music folder and flags, and each later load builds with the same ones.
    platform::SceneManager::Register(kName, [settings](platform::World& w) { Build(w, settings); });
}

}  // namespace game
