/*
 * Tests small scenery components one at a time, in a world that holds little more than a player's
 * head. Escena builds that world and steps it by fixed frames; Musica adds a set loudness. The
 * player's own updates are off, so its head and speed change only when a test writes them. Many
 * components look at distance or time on certain frames, so the tests count steps and compare them
 * with the interval.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "flow/PlayerVR.h"
#include "mechanisms/ApagarEncender.h"
#include "mechanisms/ApagarTimeSegunDistancia.h"
#include "mechanisms/AutoRotate.h"
#include "mechanisms/ControladorFootPrints.h"
#include "mechanisms/CopiarEscala.h"
#include "mechanisms/ValoresDeMusicaParaObjetos.h"
#include "mechanisms/apagameSiEstoyLejos.h"
#include "mechanisms/apagarSegunPorcentaje.h"
#include "mechanisms/camaraTVrotacion.h"
#include "mechanisms/pruebaTrackers.h"
#include "menu/ManagerCalidad.h"
#include "platform/audio/BandLevel.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Quaternions.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/XR.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

using namespace game;
using platform::GameObject;
using platform::Vector3;

namespace {

// Fifty frames make one second, which is how the step counts below turn into times.
constexpr double kFrame = 0.02;

// A head at the origin on a player whose own frames are off, and optionally a quality manager (its first frame,
// which picks the device's level, is off too) at a given effect level and distance factor.
struct Escena {
    // A negative quality creates no ManagerCalidad at all, which is a case of its own for the
    // components that ask for it.
    explicit Escena(int calidad = -1, float m = 1) {
        GameObject& p = world.CreateGameObject("Player");
        player = &p.AddComponent<PlayerVR>();
        player->setEnabled(false);
        cabeza = &world.CreateGameObject("Cabeza", &p.transform()).transform();
        player->cabeza = cabeza;
        if (calidad >= 0) {
            auto& q = world.CreateGameObject("Calidad").AddComponent<ManagerCalidad>();
            q.setEnabled(false);
            q.calidad = calidad;
            q.multiplicadorDistanciaEnFuncionDeCalidad = m;
        }
    }
    GameObject& Pieza(const Vector3& position, bool conRender = false) {
        GameObject& go = world.CreateGameObject("Pieza");
        go.transform().setPosition(position);
        if (conRender) go.AddComponent<platform::MeshRenderer>(platform::Mesh::Cube(), std::make_shared<platform::Material>());
        return go;
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(kFrame);
    }
    // Frames stepped until `hecho` holds, at most `limite`; limite + 1 when it never does.
    template <class F> int Hasta(F hecho, int limite) {
        // Steps before it looks, so a condition that already holds still costs one frame and
        // returns 1.
        for (int i = 1; i <= limite; ++i) {
            Step();
            if (hecho()) return i;
        }
        return limite + 1;
    }

    // Owns all the objects; the pointers below and the references from Pieza last as long as this
    // scene.
    platform::World world;
    PlayerVR* player;
    platform::Transform* cabeza;
};

TEST(ApagarTimeSegunDistancia, AtAltaAPiece40AheadFadesInOverTwoSecondsAndOutWhenThePlayerIs10FromIt) {
    Escena e(ManagerCalidad::alta);
    auto& fade = e.Pieza({0, 0, 40}, true).AddComponent<ApagarTimeSegunDistancia>();
    e.Step();
    ASSERT_TRUE(fade.m_Material);
    const platform::Material& m = *fade.m_Material;
    // A _Level of 1 is fully faded out and 0 fully shown.
    EXPECT_FLOAT_EQ(m.GetFloat("_Level"), 1);
    EXPECT_FALSE(fade.visible);
    // The distance is looked at on every 31st frame only.
    EXPECT_EQ(e.Hasta([&] { return fade.visible; }, 40), 30);
    EXPECT_FLOAT_EQ(m.GetFloat("_Level"), 1);
    e.Step(50);  // a second: half way
    // A two-second fade moves 0.01 per frame, so the tolerance allows for being one frame off.
    EXPECT_NEAR(m.GetFloat("_Level"), 0.5f, 0.011f);
    EXPECT_TRUE(fade.efectoAparecer.enCurso);
    // 50 + 51 frames are 2.02 s, just past the end of the fade.
    e.Step(51);
    EXPECT_FLOAT_EQ(m.GetFloat("_Level"), 0);
    EXPECT_FALSE(fade.efectoAparecer.enCurso);

    e.cabeza->setPosition({0, 0, 30});
    // A limit and not an exact count, since the next look may come at any point of the 31 frames.
    EXPECT_LE(e.Hasta([&] { return !fade.visible; }, 31), 31);
    e.Step(50);
    EXPECT_NEAR(m.GetFloat("_Level"), 0.5f, 0.011f);
    e.Step(51);
    EXPECT_FLOAT_EQ(m.GetFloat("_Level"), 1);
    EXPECT_TRUE(fade.miRender->enabled()) << "a fade never switches the renderer";
}

TEST(ApagarTimeSegunDistancia, ACopyOfALivePieceFadesItsOwnMaterialOnly) {
    Escena e(ManagerCalidad::alta);
    GameObject& original = e.Pieza({0, 0, 100}, true);
    auto& fade = original.AddComponent<ApagarTimeSegunDistancia>();
    // The original must have run first, so that the copy is made from a component that already
    // holds a material.
    e.Step();
    GameObject& copia = platform::Instantiate(original, {0, 0, 40}, platform::Quaternion(1, 0, 0, 0));
    auto& otro = *copia.GetComponent<ApagarTimeSegunDistancia>();
    // Four seconds cover the wait for the distance check and the whole fade. The original at 100
    // stays out of range all the while.
    e.Step(200);
    ASSERT_TRUE(otro.m_Material);
    EXPECT_NE(otro.m_Material, fade.m_Material);
    EXPECT_FLOAT_EQ(otro.m_Material->GetFloat("_Level"), 0);
    EXPECT_FLOAT_EQ(fade.m_Material->GetFloat("_Level"), 1);
    EXPECT_FALSE(fade.visible);
}

TEST(ApagarTimeSegunDistancia, BelowNormalTheRendererIsSwitchedAndTheMaterialLeftAlone) {
    for (int calidad : {-1, static_cast<int>(ManagerCalidad::muyBaja), static_cast<int>(ManagerCalidad::baja)}) {
        SCOPED_TRACE(calidad);
        Escena e(calidad);
        auto& fade = e.Pieza({0, 0, 100}, true).AddComponent<ApagarTimeSegunDistancia>();
        // 31 frames are sure to contain one look at the distance, wherever its count stands.
        e.Step(31);
        EXPECT_FALSE(fade.m_Material);
        EXPECT_TRUE(fade.miRender->enabled()) << "outside the window, not yet shown: stays as the scene left it";
        e.cabeza->setPosition({0, 0, 50});  // 50 to go: inside
        e.Step(31);
        EXPECT_TRUE(fade.visible);
        e.cabeza->setPosition({0, 0, 85});  // 15 to go: out again
        e.Step(31);
        EXPECT_FALSE(fade.visible);
        EXPECT_FALSE(fade.miRender->enabled());
        EXPECT_FALSE(fade.miRender->hasMaterialInstance());
        // 40 to go is inside the window again, so the renderer is shown to come back after it was
        // switched off.
        e.cabeza->setPosition({0, 0, 60});
        e.Step(31);
        EXPECT_TRUE(fade.miRender->enabled());
    }
}

TEST(apagameSiEstoyLejos, ItsObjectsAreOnFrom60AheadTo20PastAndAFarTestWaits51Frames) {
    struct Caso {
        float m;
        float d;  // head z minus the piece's z
        bool activo;
    };
    // Negative d means that the piece is still ahead. The factor stretches that side alone: at 1.5
    // the limit ahead grows from 60 to 90, but 25 past is still off, although 20 * 1.5 would be
    // 30.
    const Caso casos[] = {{1, -61, false}, {1, -60, true},  {1, 0, true},     {1, 20, true},
                          {1, 20.5f, false}, {1.5f, -90, true}, {1.5f, -91, false}, {1.5f, 25, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << "m " << c.m << " d " << c.d);
        Escena e(ManagerCalidad::alta, c.m);
        GameObject& a = e.Pieza({0, 0, 0});
        GameObject& b = e.Pieza({0, 0, 0});
        // The component sits on a piece of its own, apart from the two objects it switches.
        auto& lejos = e.Pieza({0, 0, -c.d}).AddComponent<apagameSiEstoyLejos>();
        lejos.apagaEsto = &a;
        lejos.apagaEsto2 = &b;
        e.Step();
        EXPECT_EQ(a.activeSelf(), c.activo);
        EXPECT_EQ(b.activeSelf(), c.activo);
    }

    Escena e(ManagerCalidad::alta, 1);
    GameObject& a = e.Pieza({0, 0, 0});
    auto& lejos = e.Pieza({0, 0, 100}).AddComponent<apagameSiEstoyLejos>();
    lejos.apagaEsto = &a;
    e.Step();
    ASSERT_FALSE(a.activeSelf());
    e.cabeza->setPosition({0, 0, 50});
    // The step above made the far test that switched the object off, so a full wait of 51 frames
    // follows before the head's new place is noticed.
    EXPECT_EQ(e.Hasta([&] { return a.activeSelf(); }, 60), 51);
    // Near, it looks every frame.
    e.cabeza->setPosition({0, 0, 121});
    EXPECT_EQ(e.Hasta([&] { return !a.activeSelf(); }, 5), 1);
}

// A player head at the origin and the loudness singleton held at a main level.
struct Musica : Escena {
    explicit Musica(float nivel) {
        GameObject& m = world.CreateGameObject("ValoresDeMusica");
        // A fixed level takes the place of measured sound, so the result does not depend on any
        // audio.
        m.AddComponent<platform::BandLevel>().SetOverride(nivel);
        m.AddComponent<ValoresDeMusicaParaObjetos>();
    }
};

TEST(AutoRotate, WithTheMusicItSpinsAt06TimesItsRateInSilenceAnd23TimesAtFullLevelAndNotAtAllWhenFar) {
    // The rows fit 0.6 + 1.7 * level: half level gives 1.45, which is 2.9 degrees in a frame of
    // 0.02 s. Without alRitmo the level is ignored. The last two rows lie just outside 60 ahead
    // and 20 past.
    const struct {
        float nivel;
        bool alRitmo;
        float z;
        float grados;  // yaw after one frame at 100 degrees per second
    } casos[] = {{0, true, 10, 100 * 0.6f * kFrame},   {1, true, 10, 100 * 2.3f * kFrame},
                 {1, false, 10, 100 * kFrame},          {0.5f, true, 10, 100 * 1.45f * kFrame},
                 {1, true, 61, 0},                      {1, true, -21, 0}};
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << "level " << c.nivel << " z " << c.z);
        Musica e(c.nivel);
        e.Step();  // the level reaches the singleton
        auto& giro = e.Pieza({0, 0, c.z}).AddComponent<AutoRotate>();
        giro.rotation = {0, 100, 0};
        giro.sinMovimiento = true;
        giro.rotarAlRitmo = c.alRitmo;
        e.Step();
        EXPECT_NEAR(giro.transform().localEulerAngles().y, c.grados, 1e-3f);
    }
}

TEST(AutoRotate, LevitatingItLiftsItsParentAndSwingsAlongItsLocalZOnceEveryHalfSecond) {
    Escena e;
    GameObject& padre = e.Pieza({3, 0.2f, 5});
    GameObject& pieza = e.world.CreateGameObject("Pieza", &padre.transform());
    pieza.transform().setLocalPosition({0.5f, 0.25f, 7});
    auto& giro = pieza.AddComponent<AutoRotate>();
    // With a straight curve the position follows t directly, which makes the expected values easy
    // to work out.
    giro.curvaAnimacionLevitacion = platform::AnimationCurve::Linear(0, 0, 1, 1);
    e.Step();
    EXPECT_EQ(padre.transform().localPosition(), Vector3(3, 1.9f, 5));
    std::vector<float> zs;
    for (int i = 0; i < 27; ++i) {
        // Read before the step, so zs[0] is where the first frame left the piece; its own local z
        // of 7 is gone by then.
        zs.push_back(pieza.transform().localPosition().z);
        EXPECT_FLOAT_EQ(pieza.transform().localPosition().x, 0.5f);
        EXPECT_FLOAT_EQ(pieza.transform().localPosition().y, 0.25f);
        e.Step();
    }
    // 25 frames climb from -0.2 by 0.016 each (t += 0.04), one frame rests and the cycle starts again.
    EXPECT_FLOAT_EQ(zs[0], -0.2f);
    // After 24 steps of 0.016 the piece is at -0.2 + 0.384 = 0.184; the top of the swing at 0.2 is
    // not reached.
    EXPECT_NEAR(zs[24], 0.184f, 1e-4f);
    EXPECT_NEAR(zs[25], 0.184f, 1e-4f);
    EXPECT_FLOAT_EQ(zs[26], -0.2f);
}

TEST(CopiarEscala, WithTwoReferenceBarsItAlwaysCopiesTheFirstAndASetSourceWins) {
    // Twenty seeds, so that a random choice between the two bars would almost surely pick the
    // second at least once.
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        platform::Random::InitState(seed);
        Escena e;
        GameObject& b0 = e.Pieza({0, 0, 0});
        GameObject& b1 = e.Pieza({0, 0, 0});
        e.player->barrasDeReferencia = {&b0.transform(), &b1.transform()};
        auto& copia = e.Pieza({0, 0, 0}).AddComponent<CopiarEscala>();
        GameObject& otra = e.Pieza({0, 0, 0});
        auto& fija = e.Pieza({0, 0, 0}).AddComponent<CopiarEscala>();
        fija.meCopioDeTi = &otra.transform();
        b0.transform().setLocalScale({1, 2.5f, 1});
        b1.transform().setLocalScale({1, 4, 1});
        otra.transform().setLocalScale({3, 3, 3});
        e.Step();
        ASSERT_EQ(copia.meCopioDeTi.get(), &b0.transform());
        EXPECT_TRUE(copia.seCopia);
        // Changed after the source was picked, to show that the scale is copied again on later
        // frames.
        b0.transform().setLocalScale({0.5f, 1.5f, 2});
        e.Step();
        EXPECT_EQ(copia.transform().localScale(), Vector3(0.5f, 1.5f, 2));
        EXPECT_EQ(fija.transform().localScale(), Vector3(3, 3, 3));
    }
}

TEST(apagarSegunPorcentaje, ZeroAlwaysSwitchesOffNinetyNineNeverAndFiftyAboutHalf) {
    const struct {
        int probabilidad;
        // The limits are shares of 300 pieces: 0.4 to 0.62 means 120 to 186 still on.
        double min, max;
    } casos[] = {{0, 0, 0}, {99, 1, 1}, {50, 0.4, 0.62}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.probabilidad);
        // A fixed seed makes the fifty-fifty case give the same count on every run.
        platform::Random::InitState(7);
        Escena e;
        std::vector<GameObject*> piezas;
        for (int i = 0; i < 300; ++i) {
            piezas.push_back(&e.Pieza({0, 0, 0}));
            piezas.back()->AddComponent<apagarSegunPorcentaje>().probabilidadDeEncendido = c.probabilidad;
        }
        e.Step();
        int encendidas = 0;
        for (GameObject* p : piezas) encendidas += p->activeSelf() ? 1 : 0;
        EXPECT_GE(encendidas / 300.0, c.min);
        EXPECT_LE(encendidas / 300.0, c.max);
    }
}

TEST(ApagarEncender, TheRendererChangesEvery52Frames) {
    Escena e;
    GameObject& luz = e.Pieza({0, 0, 0}, true);
    luz.AddComponent<ApagarEncender>();
    const auto& render = *luz.GetComponent<platform::MeshRenderer>();
    std::vector<int> cambios;
    bool antes = render.enabled();
    for (int frame = 1; frame <= 160; ++frame) {
        e.Step();
        // Records just the frames where the state flips. 160 frames leave room for three flips; a
        // fourth would come at 208.
        if (render.enabled() != antes) cambios.push_back(frame);
        antes = render.enabled();
    }
    EXPECT_EQ(cambios, (std::vector<int>{52, 104, 156}));
}

TEST(camaraTVrotacion, StandsJustUnderTheHeadLooksALittleUpAndDampsTheHeadsPitch) {
    const struct {
        // Level with the horizon, the camera looks about 4 degrees up; with the head 40 down it
        // looks about 14 down, so less than half of the head's pitch gets through. The turned rows
        // check yaw and hold pitch only loosely.
        Vector3 euler;                // of the head
        float pitchMin, pitchMax;     // of the camera, degrees (positive looks down)
        float yaw;
    } casos[] = {{{0, 0, 0}, -4.6f, -3.5f, 0},
                 {{40, 0, 0}, 13.6f, 14.7f, 0},
                 {{0, 90, 0}, -10, -1, 90},
                 {{0, -60, 0}, -10, -1, -60}};
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.euler.x << " " << c.euler.y);
        Escena e;
        e.cabeza->SetPositionAndRotation({1, 2, 3}, platform::Quaternions::Euler(c.euler));
        auto& tv = e.Pieza({0, 0, 0}).AddComponent<camaraTVrotacion>();
        tv.cabeza = e.cabeza;
        e.Step();
        const platform::Transform& t = tv.transform();
        EXPECT_NEAR(glm::length(t.position() - Vector3(1, 1.9f, 3)), 0, 1e-4f);
        const Vector3 f = t.forward();
        // The forward vector points down when its y is negative, so the sign is turned to make
        // looking down positive.
        const float pitch = std::asin(-f.y) * platform::Mathf::Rad2Deg;
        const float yaw = std::atan2(f.x, f.z) * platform::Mathf::Rad2Deg;
        EXPECT_GE(pitch, c.pitchMin);
        EXPECT_LE(pitch, c.pitchMax);
        EXPECT_NEAR(yaw, c.yaw, 1.5f);
        // A rotation that is not of unit length would distort later turns.
        EXPECT_NEAR(glm::length(t.rotation()), 1, 1e-5f);
    }
}

TEST(ControladorFootPrints, PrintsAlternateFromTheLeftWhileMovingWrapAroundThePoolAndClearAtTheRunsEnd) {
    Escena e;
    GameObject& plantilla = e.world.CreateGameObject("FootPrint", &e.world.TemplatesRoot());
    auto& c = e.Pieza({0, 0, 0}).AddComponent<ControladorFootPrints>();
    c.footPrintPrefab = &plantilla;
    c.cantidadFootPrints = 4;
    e.cabeza->setPosition({1, 1.7f, 10});
    // The first frame fills the pool, with all prints hidden.
    e.Step();
    ASSERT_EQ(c.poolFootPrtints.size(), 4u);
    for (const auto& h : c.poolFootPrtints) {
        EXPECT_FALSE(h->gameObject().activeSelf());
        EXPECT_EQ(h->parent(), &c.transform());
    }
    // Standing still lays nothing.
    e.Step(30);
    EXPECT_EQ(c.indexSiguienteEnElPool, 0);

    e.player->velocidadJugador = {0, 0, 0.3f};
    std::vector<float> xs;
    for (int i = 0; i < 5; ++i) {
        e.Step(10);  // 0.2 s
        // The print just laid is the one before the next index. Adding 3 modulo 4 steps back by
        // one without going negative: index 0 gives 3, index 1 gives 0.
        xs.push_back(c.poolFootPrtints[static_cast<std::size_t>((c.indexSiguienteEnElPool + 3) % 4)]->position().x);
    }
    // The head is at x = 1 and the prints fall 0.2 to either side, left first; the fifth reuses
    // the first slot.
    EXPECT_EQ(xs, (std::vector<float>{0.8f, 1.2f, 0.8f, 1.2f, 0.8f}));
    EXPECT_EQ(c.indexSiguienteEnElPool, 1) << "five prints from a pool of four wrap around";
    const Vector3 p = c.poolFootPrtints[0]->position();
    EXPECT_FLOAT_EQ(p.y, 0.75f);
    EXPECT_FLOAT_EQ(p.z, 10.3f);
    for (const auto& h : c.poolFootPrtints) EXPECT_TRUE(h->gameObject().activeSelf());

    // Fired by hand, since the player's own frames are off and no run would end by itself.
    e.player->eventoPartidaFinalizada.Invoke();
    for (const auto& h : c.poolFootPrtints) EXPECT_FALSE(h->gameObject().activeSelf());
    e.Step(10);
    EXPECT_EQ(std::count_if(c.poolFootPrtints.begin(), c.poolFootPrtints.end(),
                            [](const auto& h) { return h->gameObject().activeSelf(); }),
              1)
        << "a moving player lays them again";
}

TEST(pruebaTrackers, TheDesktopListsNoTrackedNodeAndAHeadsetLetsTheCubeFollowThePickedOne) {
    // The XR state is global, so it is cleared here and again at the end to keep tests apart.
    platform::XR::Reset();
    EXPECT_TRUE(platform::XR::nodeStates().empty());
    Escena e;
    GameObject& cubo = e.Pieza({0, 0, 0});
    auto& prueba = e.Pieza({0, 0, 0}).AddComponent<pruebaTrackers>();
    prueba.cube = &cubo.transform();
    prueba.nodo = static_cast<int>(platform::XRNode::RightHand);
    platform::Log::Clear();
    e.Step();
    EXPECT_TRUE(platform::Log::Contains("Nooooo"));
    EXPECT_EQ(cubo.transform().localPosition(), Vector3(0, 0, 0));

    platform::XR::SetEnabled(true);
    platform::XR::SetRemoteConnected(platform::XRNode::RightHand, true);
    platform::XR::SetNodePose(platform::XRNode::RightHand, {{0.3f, 1.2f, 0.4f}, {1, 0, 0, 0}});
    ASSERT_EQ(platform::XR::nodeStates().size(), 2u) << "the head and the connected hand";
    // Input is set by hand and Update called directly, so the component sees the key go down
    // within this same input frame.
    platform::Input::BeginFrame();
    platform::Input::SetKey(platform::Key::Space, true);
    platform::Log::Clear();
    prueba.Update();
    EXPECT_TRUE(platform::Log::Contains("conseguido"));
    // The head is listed first at 0, so the connected hand has index 1.
    EXPECT_EQ(prueba.indexTracker, 1);
    EXPECT_EQ(cubo.transform().localPosition(), Vector3(0.3f, 1.2f, 0.4f));
    platform::Input::Reset();
    platform::XR::Reset();
}

}  // namespace
