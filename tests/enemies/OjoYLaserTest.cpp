/*
 * Drives the real laser, eye and target models through a music level the test sets, steps whole
 * frames, then reads back where their parts ended up. The tests share `Escena`, which adds a music
 * object and a module to the drone fixture's world; lasers and targets react to its band, the eye
 * to the smoothed level. A fresh scene is built for each case, so no position or start side
 * carries over. Objects must be built before frames are stepped, and the last test moves the
 * player through them to see whether they kill.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "content/EyeModel.h"
#include "content/LaserModel.h"
#include "content/ModuleMaterials.h"
#include "content/SceneMaterials.h"
#include "content/TargetModel.h"
#include "enemies/ControladorLaser.h"
#include "enemies/ControladorOjoAsesino.h"
#include "enemies/DisparadorTargets.h"
#include "enemies/DronFixture.h"
#include "mechanisms/ValoresDeMusicaParaObjetos.h"
#include "platform/anim/AnimationCurve.h"
#include "platform/audio/BandLevel.h"
#include "platform/core/Mathf.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"

using namespace game;
using game::testing::DronFixture;
using platform::GameObject;
using platform::Mathf;
using platform::Vector3;

namespace {

// The player at the origin with the music singleton, whose one band and smoothed level the test sets, and a
// module to put the real eyes, lasers and targets in.
struct Escena {
    // Declared first, so its world exists before the constructor body fills it. The raw pointers
    // below refer to objects of that world and own nothing.
    DronFixture f;
    platform::BandLevel* banda = nullptr;
    ValoresDeMusicaParaObjetos* valores = nullptr;
    GameObject* modulo = nullptr;
    ModuleMaterials m = ModuleMaterials::Create();
    SceneMaterials e = SceneMaterials::Create();

    Escena() {
        GameObject& musica = f.world.CreateGameObject("Musica");
        // This first level stays at 0 and no pointer to it is kept. The one the tests drive is the
        // second, added further down and listed in `levelsBarras`.
        musica.AddComponent<platform::BandLevel>().SetOverride(0);
        valores = &musica.AddComponent<ValoresDeMusicaParaObjetos>();
        banda = &musica.AddComponent<platform::BandLevel>();
        banda->SetOverride(0);
        valores->levelsBarras.emplace_back(banda);
        modulo = &f.world.CreateGameObject("Modulo");
    }
    // A laser at z whose beam sweeps x = -2 .. 2, its curve the identity so the band level is the curve value.
    ControladorLaser& Laser(float z) {
        ControladorLaser& l = LaserModel::Build(*modulo, "Laser", 0, z, 2, 4, m, e);
        l.curvaAnimacion = platform::AnimationCurve::Linear(0, 0, 1, 1);
        return l;
    }
    // The smoothed music level, held still.
    void Musica(float nivel) {
        // Disabled before the write, so the value stays as set through the frames that follow; the
        // eye's expected spin assumes one constant level over all 100 frames.
        valores->setEnabled(false);
        valores->nivelDeMusicaLerp = nivel;
    }
};

TEST(ControladorLaser, TheBeamCrossesFullyFromACurveValueOfAFiftiethOnAndAimsHalfwayAtHalfThat) {
    struct Case {
        float c;
        float parte;  // of the way from its start to the other side
    };
    for (const Case& c : {Case{0, 0}, Case{0.01f, 0.2f}, Case{0.025f, 0.5f}, Case{0.05f, 1}, Case{0.6f, 1}}) {
        SCOPED_TRACE(c.c);
        Escena s;
        ControladorLaser& l = s.Laser(10);
        // The links and the start side are read only after one frame, while the band is still 0
        // and the beam rests where it starts.
        s.f.Frames(1);
        ASSERT_EQ(l.tLaser.get(), l.transform().GetChild(0));
        ASSERT_EQ(l.levelAEvaluar.get(), s.banda);
        // The start side differs from laser to laser, so the expectations go through `xInicial`
        // and `xFinal` instead of fixed numbers.
        EXPECT_EQ(l.xFinal(), -l.xInicial());
        EXPECT_EQ(l.tLaser->localPosition().x, l.xInicial());
        s.banda->SetOverride(c.c);
        s.f.Frames(400);
        EXPECT_NEAR(l.tLaser->localPosition().x, Mathf::Lerp(l.xInicial(), l.xFinal(), c.parte), 1e-3f);
        // The sweep is along the laser's own x only.
        EXPECT_NEAR(l.tLaser->position().z, 10, 1e-5f);
    }
}

TEST(ControladorLaser, ItFollowsItsBandOnlyWithin30AheadAnd10BehindTheHead) {
    struct Case {
        float z;
        bool sigue;
    };
    // The player's head is at z = 0, so a laser's z is its distance. The cases sit half a unit
    // either side of each limit.
    for (const Case& c : {Case{29.5f, true}, Case{30.5f, false}, Case{-9.5f, true}, Case{-10.5f, false}}) {
        SCOPED_TRACE(c.z);
        Escena s;
        ControladorLaser& l = s.Laser(c.z);
        // A full band sends a following beam right across, so the two outcomes lie at opposite
        // ends and cannot be confused.
        s.banda->SetOverride(1);
        s.f.Frames(200);
        EXPECT_NEAR(l.tLaser->localPosition().x, c.sigue ? l.xFinal() : l.xInicial(), 1e-3f);
        EXPECT_EQ(l.situacionDelJugador(), c.sigue ? ControladorLaser::cerca : ControladorLaser::lejos);
    }
}

TEST(ControladorLaser, OverManyLasersAboutHalfStartOnEachSide) {
    Escena s;
    // Seeded after the scene is built and before the lasers exist, so their draws repeat from run
    // to run.
    platform::Random::InitState(21);
    constexpr int n = 400;
    std::vector<ControladorLaser*> lasers;
    for (int i = 0; i < n; ++i) {
        GameObject& go = s.f.world.CreateGameObject("Laser", &s.modulo->transform());
        // The beam child has to be there before the laser's first frame, because the laser takes
        // its first child as the beam.
        s.f.world.CreateGameObject("Haz", &go.transform());
        lasers.push_back(&go.AddComponent<ControladorLaser>());
    }
    s.f.Frames(1);
    int izquierda = 0;
    for (const ControladorLaser* l : lasers) {
        ASSERT_TRUE(l->xInicial() == ControladorLaser::xIzquierda || l->xInicial() == ControladorLaser::xDerecha);
        izquierda += l->xInicial() == ControladorLaser::xIzquierda;
    }
    // For 400 even draws the standard deviation is sqrt(400 * 0.5 * 0.5) = 10, so 170 to 230 left
    // starts pass.
    EXPECT_NEAR(izquierda, n / 2, 30);  // three standard deviations
}

TEST(ControladorOjoAsesino, TheEyeSpinsTiltsItsGazeMovesItsEmbersAndFloatsAtAnyDistance) {
    for (float nivel : {0.0f, 0.4f, 1.0f}) {
        SCOPED_TRACE(nivel);
        Escena s;
        // Placed 500 ahead, far beyond the 30 at which a laser stops following its band, to show
        // the eye has no such limit.
        ControladorOjoAsesino& ojo = EyeModel::Build(*s.modulo, "Ojo", 0, 1, 500, 3, s.m, s.e);
        s.Musica(nivel);
        constexpr int n = 100;
        s.f.Frames(n);
        const float dt = 1.0f / 72;
        // Wrapped to one turn because the angle is read back that way: at 300 degrees a second,
        // 100 frames would turn 416.7 and read as 56.7.
        const float giro = std::fmod(n * dt * Mathf::Lerp(EyeModel::kGiroMinimo, EyeModel::kGiroMaximo, nivel), 360);
        EXPECT_NEAR(ojo.transform().localEulerAngles().y, giro, 0.05f);
        EXPECT_NEAR(ojo.tOjo->localEulerAngles().x, Mathf::Lerp(50, 90, nivel), 0.05f);
        // The embers' level goes through the eye's own curve first, unlike the spin and the tilt,
        // which use it directly.
        EXPECT_NEAR(ojo.tParticulas->localPosition().z, Mathf::Lerp(0.9f, 0.6f, ojo.anim.Evaluate(nivel)), 1e-5f);
        // Its own height this frame was taken at the time before the last step.
        EXPECT_NEAR(ojo.t(), n * dt, 1e-4f);
        // With n = 100 the height uses 99 steps: sin(99 / 72) is about 0.981, which gives a height
        // near 10.99.
        EXPECT_NEAR(ojo.transform().localPosition().y, 10 + (std::sin((n - 1) * dt) + 1) / 2, 1e-4f);
    }

    // One whole period of 2 pi seconds spans heights 10 to 11 and ends where it began.
    Escena s;
    ControladorOjoAsesino& ojo = EyeModel::Build(*s.modulo, "Ojo", 0, 1, 500, 3, s.m, s.e);
    float bajo = 100, alto = -100;
    // 2 pi * 72 is 452.4, so 452 frames.
    const int periodo = static_cast<int>(std::round(2 * Mathf::PI * 72));
    for (int i = 0; i < periodo; ++i) {
        s.f.Frames(1);
        bajo = std::min(bajo, ojo.transform().localPosition().y);
        alto = std::max(alto, ojo.transform().localPosition().y);
    }
    EXPECT_NEAR(bajo, 10, 1e-3f);
    EXPECT_NEAR(alto, 11, 1e-3f);
    // The last height is taken at 451 / 72 = 6.264 s, just short of the period, giving about
    // 10.490; hence the wider tolerance of 0.02.
    EXPECT_NEAR(ojo.transform().localPosition().y, 10.5f, 0.02f);
}

TEST(OjoYLaser, TheEyeAndTheBeamKillAPlayerRunningIntoThemAndAPoppedTargetDoesNot) {
    struct Case {
        const char* nombre;
        // Builds the thing 8 ahead and returns the lane x to run along.
        std::function<float(Escena&)> poner;
        bool mata;
    };
    const Case cases[] = {
        {"the eye",
         [](Escena& s) {
             EyeModel::Build(*s.modulo, "Ojo", 0, 1.2f, 8, 2.4f, s.m, s.e);
             return 0.0f;
         },
         true},
        {"the beam",
         [](Escena& s) {
             ControladorLaser& l = LaserModel::Build(*s.modulo, "Laser", 0, 8, 3, 4, s.m, s.e);
             // The lane is known only after this frame, since the beam may start on either side.
             // The band stays at 0, so the beam is still there when the player arrives.
             s.f.Frames(1);
             return l.tLaser->position().x;
         },
         true},
        {"a bonus target popped right out",
         [](Escena& s) {
             TargetModel::Build(*s.modulo, "Diana1", {0, 1.2f, 12}, 180, s.m, s.e);
             s.banda->SetOverride(1);
             s.f.Frames(120);
             return 0.0f;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nombre);
        Escena s;
        s.f.player->inmortal = false;
        const float x = c.poner(s);
        bool muerto = false;
        // At the player's top speed, a frame's step at a time, through where it stands.
        for (float z = 0; z < 16 && !muerto; z += 0.6f) {
            // The player is placed by hand each step, so the x lane is held exactly, and the frame
            // after it lets the hit register before the state is read.
            s.f.player->transform().setPosition({x, 0, z});
            s.f.Frames(1);
            muerto = s.f.player->estadoActual == PlayerVR::muerto;
        }
        EXPECT_EQ(muerto, c.mata);
    }
}

}  // namespace
