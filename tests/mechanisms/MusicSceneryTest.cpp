/*
 * Checks how the scenery follows the music, by forcing loudness levels through overrides and
 * reading back transforms and materials after a counted number of 0.02 s frames. MusicWorld builds
 * the player, the main source and ValoresDeMusicaParaObjetos, and then takes the piece under test.
 * Pieces that follow the smoothed level get it pinned by FijarNivelSuavizado; the colour and
 * texture tests drive the main source instead. Several expected values build up frame by frame, so
 * adding or dropping a Step changes them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "flow/PlayerVR.h"
#include "mechanisms/AnimadorColorBarras.h"
#include "mechanisms/SubirSegunMusica.h"
#include "mechanisms/ValoresDeMusicaParaObjetos.h"
#include "mechanisms/desplazarTextura.h"
#include "mechanisms/rotarSegunMusica.h"
#include "platform/audio/BandLevel.h"
#include "platform/core/Quaternions.h"
#include "platform/core/World.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

using namespace game;
using platform::Color;
using platform::GameObject;
using platform::Quaternion;
using platform::Quaternions;
using platform::Vector2;
using platform::Vector3;

namespace {

constexpr double kFrame = 0.02;

// A player whose head stands at the origin, the loudness singleton with its main source and `bandas` band
// sources, all driven by overrides; pieces are added with Add() after construction.
struct MusicWorld {
    // The sources are set to 0 before EndBuild, so the first Step runs in silence. Bands enter
    // levelsBarras in creation order, so bandasLevels[2] is the source that a piece with barra = 2
    // listens to.
    explicit MusicWorld(int bandas = 0) {
        world.BeginBuild();
        GameObject& p = world.CreateGameObject("Player");
        player = &p.AddComponent<PlayerVR>();
        player->cabeza = &world.CreateGameObject("Cabeza", &p.transform()).transform();
        GameObject& m = world.CreateGameObject("ValoresDeMusica");
        principal = &m.AddComponent<platform::BandLevel>();
        musica = &m.AddComponent<ValoresDeMusicaParaObjetos>();
        for (int i = 0; i < bandas; ++i) {
            bandasLevels.push_back(&m.AddComponent<platform::BandLevel>());
            bandasLevels.back()->SetOverride(0);
            musica->levelsBarras.emplace_back(bandasLevels.back());
        }
        principal->SetOverride(0);
        world.EndBuild();
        Step();
    }
    template <class T> T& Add(const Vector3& position, const Vector3& euler = {0, 0, 0}) {
        GameObject& go = world.CreateGameObject("Pieza");
        // Position and angles are set before the component is added, so a piece that takes its
        // starting place when enabled finds the final one and not the origin.
        go.transform().setPosition(position);
        go.transform().setLocalEulerAngles(euler);
        return go.AddComponent<T>();
    }
    // The smoothed level as readers see it, held still by stopping the singleton's own update.
    void FijarNivelSuavizado(float nivel) {
        // Were it left enabled, the next frame would ease the pinned value towards the main
        // source's level.
        musica->setEnabled(false);
        musica->nivelDeMusicaLerp = nivel;
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(kFrame);
    }

    platform::World world;
    PlayerVR* player;
    platform::BandLevel* principal;
    std::vector<platform::BandLevel*> bandasLevels;
    ValoresDeMusicaParaObjetos* musica;
};

TEST(ValoresDeMusica, TheSmoothedLevelEasesTowardsAJumpBy5TimesTheFrameTime) {
    MusicWorld w;
    EXPECT_EQ(ValoresDeMusicaParaObjetos::instance.get(), w.musica);
    w.principal->SetOverride(1);
    // Each frame covers 5 x 0.02 = a tenth of what is left: 0.1, then 0.1 + 0.9 x 0.1 = 0.19, then
    // 0.19 + 0.81 x 0.1 = 0.271. The raw level jumps to 1 at once.
    for (float expected : {0.1f, 0.19f, 0.271f}) {
        w.Step();
        EXPECT_EQ(w.musica->nivelDeMusica, 1);
        EXPECT_NEAR(w.musica->nivelDeMusicaLerp, expected, 1e-5);
    }
}

TEST(SubirSegunMusica, StandsAboveItsBaseInSilenceAndSinksToHalfAUnitBelowIt) {
    // The offset falls from 1.5 by 8 per unit of level: 1.5 - 0.8 = 0.7 at 0.1, and 1.5 - 2 = -0.5
    // at 0.25. At 0.3 that line would give -0.9, but the piece stops at -0.5. It gets there in a
    // single frame, without easing.
    const std::pair<float, float> cases[] = {{0, 1.5f}, {0.1f, 0.7f}, {0.25f, -0.5f}, {0.3f, -0.5f}};
    for (auto [nivel, offset] : cases) {
        SCOPED_TRACE(nivel);
        MusicWorld w;
        auto& pieza = w.Add<SubirSegunMusica>({9.5f, 2, 10});
        w.FijarNivelSuavizado(nivel);
        w.Step();
        EXPECT_EQ(pieza.situacionDelJugador, SubirSegunMusica::cerca);
        const Vector3 p = pieza.transform().position();
        EXPECT_NEAR(p.y, 2 + offset, 1e-5);
        EXPECT_EQ(p.x, 9.5f);
        EXPECT_EQ(p.z, 10);
    }
}

TEST(SubirSegunMusica, ReEnabledElsewhereItMovesAroundItsNewSpotAndRestsWhileFar) {
    MusicWorld w;
    auto& pieza = w.Add<SubirSegunMusica>({9.5f, 0, 10});
    w.FijarNivelSuavizado(0);
    w.Step();
    // Enabling takes the base anew, so the piece is switched off and on around the move; base
    // height 1 plus 1.5 in silence gives 2.5.
    pieza.gameObject().SetActive(false);
    pieza.transform().setPosition({-9.5f, 1, 30});
    pieza.gameObject().SetActive(true);
    w.Step();
    EXPECT_EQ(pieza.posicionBase, Vector3(-9.5f, 1, 30));
    EXPECT_NEAR(pieza.transform().position().y, 2.5f, 1e-5);

    // 71 units ahead of the head: far, so it keeps its height whatever the music does.
    pieza.transform().setPosition({-9.5f, 1, 71});
    pieza.gameObject().SetActive(false);
    pieza.gameObject().SetActive(true);
    // At level 1 a near piece would sink to 1 - 0.5 = 0.5, so an exact 1 shows that the far one
    // was left alone.
    w.FijarNivelSuavizado(1);
    w.Step();
    EXPECT_EQ(pieza.situacionDelJugador, SubirSegunMusica::lejos);
    EXPECT_EQ(pieza.transform().position().y, 1);
}

TEST(SubirSegunMusica, AModuleSwitchedOffAndOnAgainNeverClimbs) {
    MusicWorld w;
    GameObject& modulo = w.world.CreateGameObject("Modulo");
    modulo.transform().setPosition({0, 0, 10});
    GameObject& go = w.world.CreateGameObject("Pieza", &modulo.transform());
    go.transform().setLocalPosition({2, 1, 0});
    auto& pieza = go.AddComponent<SubirSegunMusica>();
    w.FijarNivelSuavizado(0);
    // From the second round on, the piece stands at 2.5 when the module goes off. Taking that
    // height as the new base would add 1.5 a round (4, then 5.5), so the base has to return to 1.
    // The repeated 10 covers a cycle without a move.
    for (float z : {10.0f, 10.0f, 20.0f, 25.0f}) {
        SCOPED_TRACE(z);
        modulo.SetActive(false);
        modulo.transform().setPosition({0, 0, z});
        modulo.SetActive(true);
        w.Step();
        EXPECT_EQ(pieza.posicionBase, Vector3(2, 1, z));
        EXPECT_NEAR(pieza.transform().position().y, 2.5f, 1e-5);
    }
}

TEST(rotarSegunMusica, EachModeTurnsThePieceAboutItsLocalVerticalAxis) {
    // A tilted piece: the set-yaw modes keep its local x and z angles, the spin turns about its own tilted axis.
    auto tilted = [](float yaw) { return Quaternions::Euler(30, yaw, 20); };
    struct Case {
        int barra;
        float suavizado, banda;
        int frames;
        Quaternion expected;
    };
    // The band mode eases: band 2 at full level aims at 180 degrees and covers 0.06 of the rest
    // per frame, 10.8 and then 10.8 + 0.06 x 169.2 = 20.952. The continuous spin adds 10 degrees a
    // frame at level 0.5; its expected rotation is multiplied on the right, which turns the piece
    // about its own tilted axis.
    const Case cases[] = {
        {rotarSegunMusica::kGiroSegunNivel, 0, 0, 1, tilted(15)},
        {rotarSegunMusica::kGiroSegunNivel, 1, 0, 1, tilted(35)},  // 395 degrees
        {rotarSegunMusica::kGiroContinuo, 0.5f, 0, 3, tilted(0) * Quaternions::AngleAxis(30, {0, 1, 0})},
        {2, 0, 1, 1, tilted(10.8f)},  // 180 x 3 x 0.02 of the way from 0
        {2, 0, 1, 2, tilted(20.952f)},
        {2, 0, 0.5f, 1, tilted(5.4f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "barra " << c.barra << ", frames " << c.frames);
        MusicWorld w(3);
        auto& pieza = w.Add<rotarSegunMusica>({9.5f, 2, 10}, {30, 0, 20});
        pieza.barra = c.barra;
        w.FijarNivelSuavizado(c.suavizado);
        w.bandasLevels[2]->SetOverride(c.banda);
        w.Step(c.frames);
        EXPECT_LT(Quaternions::Angle(pieza.transform().localRotation(), c.expected), 0.01f);
    }
}

TEST(rotarSegunMusica, AFarPieceStillTurnsOnEveryFrameTheGateLetsThrough) {
    MusicWorld w;
    auto& pieza = w.Add<rotarSegunMusica>({9.5f, 2, 61});
    pieza.barra = rotarSegunMusica::kGiroContinuo;
    w.FijarNivelSuavizado(0.5f);
    std::vector<int> turns;
    float last = 0;
    // At z 61 the gate opens on frame 1 and then every 31 frames, so 63 frames take in exactly
    // three turns.
    for (int frame = 1; frame <= 63; ++frame) {
        w.Step();
        const float yaw = pieza.transform().localEulerAngles().y;
        if (std::abs(yaw - last) > 1e-3f) turns.push_back(frame);
        last = yaw;
    }
    EXPECT_EQ(pieza.situacionDelJugador, rotarSegunMusica::lejos);
    EXPECT_EQ(turns, (std::vector<int>{1, 32, 63}));
}

// Index of `c` in `colores`, -1 when absent.
int IndexOf(const std::vector<Color>& colores, const Color& c) {
    // Returns the first match, so the colours in a list have to differ for the index to identify
    // one.
    for (std::size_t i = 0; i < colores.size(); ++i)
        if (colores[i] == c) return static_cast<int>(i);
    return -1;
}

TEST(AnimadorColorBarras, TargetsEntryOneTwiceAndThenCyclesInOrder) {
    MusicWorld w;
    auto material = std::make_shared<platform::Material>();
    auto& animador = w.Add<AnimadorColorBarras>({0, 0, 0});
    animador.colorBarras = material;
    animador.coloresBarras = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    w.principal->SetOverride(1);  // t grows by 0.02 x 10 = 0.2 a frame
    std::vector<int> targets;
    int index = -1;
    // The loop watches indexColor because colorFinal alone would hide a change: the first two
    // targets are both entry 1. At 0.2 a frame a blend takes about five frames, and the cap of 200
    // ends the loop if the index stops changing.
    for (int frame = 0; frame < 200 && targets.size() < 6; ++frame) {
        w.Step();
        if (animador.indexColor != index) {
            index = animador.indexColor;
            targets.push_back(IndexOf(animador.coloresBarras, animador.colorFinal));
        }
    }
    EXPECT_EQ(targets, (std::vector<int>{1, 1, 2, 0, 1, 2}));
}

TEST(AnimadorColorBarras, BlendsTheChosenPropertyAndSilenceFreezesIt) {
    for (bool emission : {false, true}) {
        SCOPED_TRACE(emission);
        MusicWorld w;
        auto material = std::make_shared<platform::Material>();
        material->SetColor("_EmissionColor", Color::Black());
        auto& animador = w.Add<AnimadorColorBarras>({0, 0, 0});
        animador.colorBarras = material;
        animador.cambiarEmission = emission;
        animador.coloresBarras = {{0, 0, 0, 1}, {1, 1, 1, 1}};
        w.principal->SetOverride(0.25f);  // t grows by 0.05 a frame
        // The colour is written before t grows: the four frames show 0, 0.05, 0.1 and 0.15,
        // leaving t at 0.2. The first silent frame shows that 0.2 and the other nine keep it.
        // Going from black to white makes the red channel equal to t.
        w.Step(4);                          // the fourth frame shows t = 0.15
        const char* driven = emission ? "_EmissionColor" : "_Color";
        const char* other = emission ? "_Color" : "_EmissionColor";
        EXPECT_NEAR(material->GetColor(driven).r, 0.15f, 1e-5);
        EXPECT_EQ(material->GetColor(other), emission ? Color::White() : Color::Black());
        w.principal->SetOverride(0);
        w.Step(10);
        EXPECT_NEAR(material->GetColor(driven).r, 0.2f, 1e-5);
    }
}

TEST(desplazarTextura, TheTextureBreathesWithTheMainLevelOnlyInTheMenu) {
    struct Case {
        int estado;
        float nivel;
        float c;  // expected offset; the scale is c + 4
    };
    // In the menu the offset is 2 + 0.6 x level. It follows the raw level: the smoothed one would
    // have reached 0.19 at most after two frames at 1, giving about 2.11 and not 2.6.
    const Case cases[] = {{PlayerVR::enMenu, 0, 2},
                          {PlayerVR::enMenu, 0.5f, 2.3f},
                          {PlayerVR::enMenu, 1, 2.6f},
                          {PlayerVR::jugando, 1, 0},
                          {PlayerVR::finDeNivel, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "estado " << c.estado << ", nivel " << c.nivel);
        MusicWorld w;
        GameObject& go = w.world.CreateGameObject("Pantalla");
        auto& rend = go.AddComponent<platform::MeshRenderer>(platform::Mesh::Quad(), std::make_shared<platform::Material>());
        go.AddComponent<desplazarTextura>();
        w.player->CambiarEstado(static_cast<PlayerVR::estadosDelJuego>(c.estado));
        w.principal->SetOverride(c.nivel);
        w.Step(2);
        const bool moved = c.estado == PlayerVR::enMenu;
        EXPECT_EQ(rend.hasMaterialInstance(), moved);
        // Outside the menu the renderer must still use the shared material, so material() is
        // called only once an instance is known to exist.
        const auto& material = rend.hasMaterialInstance() ? rend.material() : rend.sharedMaterial();
        EXPECT_EQ(material->HasTexture("_MainTex"), moved);
        if (!moved) continue;
        EXPECT_NEAR(material->GetTextureOffset("_MainTex").x, c.c, 1e-5);
        EXPECT_NEAR(material->GetTextureOffset("_MainTex").y, c.c, 1e-5);
        EXPECT_NEAR(material->GetTextureScale("_MainTex").x, c.c + 4, 1e-5);
    }
}

}  // namespace
