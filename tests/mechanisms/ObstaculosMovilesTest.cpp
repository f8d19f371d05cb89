/*
 * Runs the moving obstacles in a built world and compares their transforms, velocities and states
 * with values worked out beforehand. Escena supplies the player, the music and helpers; Esferas
 * and Cadena extend it with a ready scene. The usual order is to construct, add nodes and fill the
 * controller's fields, call Listo, then set the levels and step with Frames. Random draws use a
 * fixed seed, and distance gates are checked by noting the frames on which something moves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "content/CapasDelJuego.h"
#include "content/HammerModel.h"
#include "content/ModuleMaterials.h"
#include "flow/PlayerVR.h"
#include "mechanisms/ControladorObstaculos1.h"
#include "mechanisms/ControladorObstaculos2.h"
#include "mechanisms/ControladorObstaculos27Fixed.h"
#include "mechanisms/ControladorObstaculos30.h"
#include "mechanisms/ControladorObstaculos8.h"
#include "mechanisms/RotacionEnCadena.h"
#include "mechanisms/ValoresDeMusicaParaObjetos.h"
#include "menu/ManagerCalidad.h"
#include "platform/audio/BandLevel.h"
#include "platform/core/GameObject.h"
#include "platform/core/Quaternions.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Material.h"
#include "support/JugadorDePrueba.h"
#include "support/MusicaDePrueba.h"

using namespace game;
using platform::GameObject;
using platform::Transform;
using platform::Vector3;

namespace {

constexpr double kFrame = 1.0 / 72;
constexpr float kDt = 1.0f / 72;

// A player whose head stands 1.7 over the rig, the game's layers, and the music held at chosen levels: the main
// source and eight bands. Pieces are built between Build() and the first frame.
struct Escena {
    // Seeds the generator before anything is built, so the sizes, bands and layouts drawn later
    // repeat from run to run. With conCalidad it also adds a disabled ManagerCalidad whose
    // distance multiplier stays at the 1 set here.
    explicit Escena(bool conCalidad = false) {
        platform::Random::InitState(11);
        CapasDelJuego::Configurar();
        world.BeginBuild();
        player = &game::testing::JugadorDePrueba(world);
        const game::testing::MusicaDePrueba sonido(world);
        principal = sonido.principal;
        musica = sonido.valores;
        bandas = sonido.bandas;
        Musica(0, 0);
        if (conCalidad) {
            calidad = &world.CreateGameObject("Calidad").AddComponent<ManagerCalidad>();
            calidad->setEnabled(false);
            calidad->multiplicadorDistanciaEnFuncionDeCalidad = 1;
        }
    }
    // The position is relative to padre, or to the world when there is none.
    GameObject& Nodo(const std::string& nombre, Transform* padre = nullptr, const Vector3& p = {0, 0, 0}) {
        GameObject& go = world.CreateGameObject(nombre, padre);
        go.transform().setLocalPosition(p);
        return go;
    }
    void Listo() { world.EndBuild(); }
    // Overwrites the main source and each band, so a test that wants one band different has to set
    // that one afterwards.
    void Musica(float nivel, float banda) {
        principal->SetOverride(nivel);
        for (auto* b : bandas) b->SetOverride(banda);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(kFrame);
    }

    platform::World world;
    PlayerVR* player = nullptr;
    platform::BandLevel* principal = nullptr;
    std::vector<platform::BandLevel*> bandas;
    ValoresDeMusicaParaObjetos* musica = nullptr;
    ManagerCalidad* calidad = nullptr;
};

TEST(ControladorObstaculos2, TheCubesSettleOnTheirSidesInSilenceAndCrossAsTheMiddleBandsCurveRises) {
    // Cubes 1 and 2 cover 15 x level of a path 17 long, up to the whole of it. At 1/20 cube 1 has
    // done 0.75 x 17 = 12.75, from 8.5 to -4.25; at 1/15 it is across, and 0.5 takes it no
    // further.
    const struct {
        float nivel;
        float x1, x2, x3;
    } casos[] = {
        {0, 8.5f, -8.5f, 8.5f},
        {1.0f / 20, -4.25f, 4.25f, -8.5f},  // cube 3 is across; 1 and 2 three quarters of the way
        {1.0f / 15, -8.5f, 8.5f, -8.5f},
        {0.5f, -8.5f, 8.5f, -8.5f},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nivel);
        Escena e;
        GameObject& raiz = e.Nodo("Cubos");
        auto& ctl = raiz.AddComponent<ControladorObstaculos2>();
        // Maps the level straight through, so the band's level is the curve's value.
        ctl.curvaAnimacion = platform::AnimationCurve::Linear(0, 0, 1, 1);
        ctl.cubo1 = &e.Nodo("Cubo1", &raiz.transform(), {0, 1, -5}).transform();
        ctl.cubo2 = &e.Nodo("Cubo2", &raiz.transform(), {0, 1, 0}).transform();
        ctl.cubo3 = &e.Nodo("Cubo3", &raiz.transform(), {0, 1, 5}).transform();
        e.Listo();
        // Only the middle band (index 8 / 2) is heard: the others are loud.
        e.Musica(1, 1);
        e.bandas[4]->SetOverride(c.nivel);
        e.Frames(1);
        EXPECT_EQ(ctl.levelAEvaluar.get(), e.bandas[4]);
        // One frame of smoothing from the middle: by 2 x frame time for cubes 1 and 2, 5 x for cube 3.
        EXPECT_NEAR(ctl.cubo1->localPosition().x, c.x1 * 2 * kDt, 1e-4f);
        EXPECT_NEAR(ctl.cubo3->localPosition().x, c.x3 * 5 * kDt, 1e-4f);
        // Eight seconds leave cubes 1 and 2 with (1 - 2/72)^576 of their distance, about a
        // ten-millionth, so the 0.01 tolerance is not used up by the easing.
        e.Frames(72 * 8);
        EXPECT_NEAR(ctl.cubo1->localPosition().x, c.x1, 0.01f);
        EXPECT_NEAR(ctl.cubo2->localPosition().x, c.x2, 0.01f);
        EXPECT_NEAR(ctl.cubo3->localPosition().x, c.x3, 0.01f);
        EXPECT_EQ(ctl.cubo2->localPosition().y, 1);
        EXPECT_EQ(ctl.cubo3->localPosition().z, 5);
    }
}

// The angle the blade's up has turned through about its own forward, degrees, in (-180, 180].
float Giro(const Transform& aspa, const Vector3& arribaInicial) {
    // The dot product of the two ups is the cosine of the turn; their cross product lies along the
    // forward axis, and its component there is the sine with its sign. This holds while the blade
    // turns about its own forward, which the test checks separately.
    const Vector3 f = aspa.forward(), u = aspa.up();
    const float s = glm::dot(glm::cross(arribaInicial, u), f), c = glm::dot(arribaInicial, u);
    return std::atan2(s, c) * 180.0f / 3.14159265f;
}

TEST(ControladorObstaculos8, ABladeTurnsOneWayInSilenceTheOtherWhenLoudAndStandsStillAtAHalfTenth) {
    const struct {
        // The speed falls from 80 by 1600 per unit of band level: 80 - 40 = 40 at 0.025, 0 at
        // 0.05, -80 at 0.1, and no faster beyond that.
        float nivel, gradosPorSegundo;
    } casos[] = {{0, 80}, {0.05f, 0}, {0.1f, -80}, {1, -80}, {0.025f, 40}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nivel);
        Escena e;
        GameObject& raiz = e.Nodo("Ventiladores");
        auto& ctl = raiz.AddComponent<ControladorObstaculos8>();
        // Tilted, so that turning about the world's z or its own would differ.
        GameObject& aspa = e.Nodo("Aspa", &raiz.transform(), {0, 3, 0});
        aspa.transform().setLocalEulerAngles({0, 60, 0});
        ctl.TAspas.emplace_back(&aspa.transform());
        e.Listo();
        e.Musica(0, c.nivel);
        const Vector3 adelante = aspa.transform().forward(), arriba = aspa.transform().up();
        // 36 frames are half a second, so 80 degrees a second shows as 40, well inside the range
        // Giro can tell apart. The main source stays at 0, so it is the band that sets the speed.
        e.Frames(36);
        EXPECT_NEAR(Giro(aspa.transform(), arriba), c.gradosPorSegundo * 0.5f, 0.05f);
        EXPECT_NEAR(glm::length(aspa.transform().forward() - adelante), 0, 1e-4f) << "turns about its own forward";
    }
}

TEST(ControladorObstaculos8, EachBladeDrawsItsOwnBand) {
    Escena e;
    GameObject& raiz = e.Nodo("Ventiladores");
    auto& ctl = raiz.AddComponent<ControladorObstaculos8>();
    for (int i = 0; i < 24; ++i) ctl.TAspas.emplace_back(&e.Nodo("Aspa", &raiz.transform()).transform());
    e.Listo();
    e.Frames(1);
    ASSERT_EQ(ctl.levelsAEvaluar.size(), ctl.TAspas.size());
    std::set<const platform::BandLevel*> usadas;
    for (const auto& l : ctl.levelsAEvaluar) {
        ASSERT_TRUE(std::find(e.bandas.begin(), e.bandas.end(), l.get()) != e.bandas.end());
        usadas.insert(l.get());
    }
    // With 24 blades on eight bands repeats are certain; at least four different ones shows that
    // the blades do not share a single draw.
    EXPECT_GE(usadas.size(), 4u);
}

TEST(ControladorObstaculos27Fixed, TheRowSwaysInASineWhosePhaseStepsBeforeEachPiece) {
    Escena e;
    GameObject& raiz = e.Nodo("Fila", nullptr, {0, 0, 0});
    auto& ctl = raiz.AddComponent<ControladorObstaculos27Fixed>();
    ctl.amplitud = 2;
    ctl.distancia = 0.5f;
    ctl.frecuencia = 30;
    for (int i = 0; i < 4; ++i)
        ctl.fila.emplace_back(&e.Nodo("Pieza", &raiz.transform(), {0, 1, 3.0f * static_cast<float>(i)}).transform());
    e.Listo();
    e.Musica(0.6f, 0);
    float t = 0;
    for (int frame = 0; frame < 40; ++frame) {
        e.Frames(1);
        for (int i = 0; i < 4; ++i) {
            // The two t inside the brackets cancel, so each piece advances the phase by the same
            // (movimientoMinimo + kDt x 30 x 0.6) x 10 x kDt, where kDt x 18 = 0.25. Four pieces
            // make four steps a frame, and t carries over from the last piece to the first one of
            // the next frame.
            t = t + (ctl.movimientoMinimo + t + kDt * 30 * 0.6f - t) * 10 * kDt;
            const Vector3 p = ctl.fila[static_cast<std::size_t>(i)]->localPosition();
            ASSERT_NEAR(p.x, 2 * std::sin(t + 0.5f * static_cast<float>(i)), 1e-4f) << frame << " " << i;
            ASSERT_EQ(p.y, 1);
            ASSERT_EQ(p.z, 3.0f * static_cast<float>(i));
        }
    }
    EXPECT_NEAR(ctl.t, t, 1e-5f);
}

TEST(ControladorObstaculos27Fixed, FarAheadTheRowStepsOnlyOnTheFramesTheGateLetsThrough) {
    Escena e;
    GameObject& raiz = e.Nodo("Fila", nullptr, {0, 0, 100});
    auto& ctl = raiz.AddComponent<ControladorObstaculos27Fixed>();
    ctl.amplitud = 2;
    ctl.frecuencia = 30;
    ctl.fila.emplace_back(&e.Nodo("Pieza", &raiz.transform()).transform());
    e.Listo();
    e.Musica(1, 0);
    // Head z minus own z is about -98, beyond 90 ahead: far.
    std::vector<int> pasos;
    // A changed t marks a frame that passed the gate: frame 1, then one every 31 frames. The next
    // would be 94, past the 70 run here.
    float antes = ctl.t;
    for (int frame = 1; frame <= 70; ++frame) {
        e.Frames(1);
        if (ctl.t != antes) pasos.push_back(frame);
        antes = ctl.t;
    }
    EXPECT_EQ(pasos, (std::vector<int>{1, 32, 63}));
    EXPECT_EQ(ctl.situacionDelJugador, ControladorObstaculos27Fixed::lejos);
}

// Two free bodies in empty space with no drag: one drifting along its forward, one stopped after the reset.
struct Esferas : Escena {
    explicit Esferas(bool sinCambioEscala) {
        GameObject& raiz = Nodo("Esferas");
        ctl = &raiz.AddComponent<ControladorObstaculos30>();
        ctl->sinCambioEscala = sinCambioEscala;
        for (int i = 0; i < 2; ++i) {
            // At 20 units apart the bodies start clear of each other even at the largest size, a
            // radius of 0.5 x 5 = 2.5.
            GameObject& s = Nodo("Esfera", &raiz.transform(), {i * 20.0f, 3, 0});
            s.transform().setLocalEulerAngles({0, 90, 0});  // forward is +x
            s.AddComponent<platform::SphereCollider>().radius = 0.5f;
            auto& rb = s.AddComponent<platform::Rigidbody>();
            // Without gravity or drag a body keeps its velocity between pushes, so a change of
            // speed can be put down to the controller.
            rb.useGravity = false;
            rb.drag = 0;
            rb.angularDrag = 0;
            rb.mass = 2;
            ctl->esfera.emplace_back(&s.transform());
            cuerpos.push_back(&rb);
        }
        Listo();
    }
    ControladorObstaculos30* ctl = nullptr;
    std::vector<platform::Rigidbody*> cuerpos;
};

TEST(ControladorObstaculos30, EveryEleventhFrameAMovingBodyIsPushedAlongItsMotionAndOneAtRestIsNot) {
    Esferas e(true);
    EXPECT_EQ(e.ctl->esfera[0]->localScale(), Vector3(1)) << "kept";
    // The reset nudged both along +x by 0.06 (mass 2: 0.03 units a second); stop the second.
    EXPECT_NEAR(e.cuerpos[0]->velocity().x, 0.03f, 1e-5f);
    // A body at rest has no direction of motion to be pushed along, so this one must stay at
    // exactly 0 throughout.
    e.cuerpos[1]->setVelocity(Vector3(0));
    e.Musica(0.5f, 0);
    std::vector<int> empujes;
    float rapidez = glm::length(e.cuerpos[0]->velocity());
    for (int frame = 1; frame <= 36; ++frame) {
        e.Frames(1);
        const float ahora = glm::length(e.cuerpos[0]->velocity());
        // A push adds 44 / 72 / 2, about 0.306 units a second, in one frame; the 1e-3 threshold
        // keeps rounding from counting as one.
        if (ahora > rapidez + 1e-3f) {
            empujes.push_back(frame);
            // 44 newtons over one frame's physics step, on 2 kg.
            EXPECT_NEAR(ahora - rapidez, 44 * kDt / 2, 0.01f);
        }
        rapidez = ahora;
        EXPECT_EQ(glm::length(e.cuerpos[1]->velocity()), 0);
    }
    // Pushed at the end of frames 11, 22 and 33; the physics step of the next frame carries it out.
    EXPECT_EQ(empujes, (std::vector<int>{12, 23, 34}));
    EXPECT_EQ(e.ctl->velocidad, 44);
    const Vector3 v = e.cuerpos[0]->velocity();
    EXPECT_NEAR(v.y, 0, 1e-4f);
    EXPECT_NEAR(v.z, 0, 1e-4f);
}

TEST(ControladorObstaculos30, BodiesTakeARandomSizeAtCreationAndStartOverEachTimeTheyAreSwitchedOn) {
    Esferas e(false);
    for (const auto& s : e.ctl->esfera) {
        const Vector3 escala = s->localScale();
        EXPECT_GE(escala.x, 1);
        EXPECT_LE(escala.x, 5);
        EXPECT_EQ(escala.x, escala.y);
        EXPECT_EQ(escala.x, escala.z);
    }
    e.Musica(1, 0);
    // The nudge of the reset, 0.03 units a second, would carry the body just 0.03 in this second,
    // so passing 0.5 takes the pushes.
    e.Frames(72);
    EXPECT_GT(e.ctl->esfera[0]->localPosition().x, 0.5f) << "drifted away";
    e.ctl->gameObject().SetActive(false);
    // Enabling resets at once, without a frame in between: the velocidad field, the starting
    // places, and a velocity that is just the nudge, 0.06 / 2 = 0.03, with nothing left of the
    // earlier motion.
    e.ctl->gameObject().SetActive(true);
    EXPECT_EQ(e.ctl->velocidad, ControladorObstaculos30::kVelocidadInicial);
    EXPECT_NEAR(e.ctl->esfera[0]->localPosition().x, 0, 1e-5f);
    EXPECT_NEAR(e.ctl->esfera[1]->localPosition().x, 20, 1e-5f);
    EXPECT_NEAR(glm::length(e.cuerpos[0]->velocity() - Vector3(0.06f / 2, 0, 0)), 0, 1e-4f);
}

// A chain of three pieces at the origin, 1.25 apart behind the head, its bands loud.
struct Cadena : Escena {
    explicit Cadena(bool sinRotacion, bool conCalidad = false, float zCadena = 0) : Escena(conCalidad) {
        GameObject& raiz = Nodo("Cadena", nullptr, {0, 0, zCadena});
        ctl = &raiz.AddComponent<RotacionEnCadena>();
        ctl->sinRotacion = sinRotacion;
        for (int i = 0; i < 3; ++i)
            ctl->partes.emplace_back(&Nodo("Parte", &raiz.transform(), {0, 3, -1.25f * static_cast<float>(i)}).transform());
        // The guide stands 3 to the side of the chain, so following it shows as the head's x
        // growing from 0 towards 3.
        guia = &Nodo("Guia", nullptr, {3, 3, zCadena});
        ctl->objetoQueSigo = &guia->transform();
        Listo();
        Musica(0, 1);
    }
    // {1, 0, 0, 0} is the identity with w first, the rotation the pieces start with. The angle has
    // no sign, so it tells how far the head has turned and not which way.
    float AnguloCabeza() const { return platform::Quaternions::Angle(ctl->partes[0]->localRotation(), {1, 0, 0, 0}); }
    RotacionEnCadena* ctl = nullptr;
    GameObject* guia = nullptr;
};

TEST(RotacionEnCadena, WithoutRotationTheHeadNeverTurnsButPulsesAndFollows) {
    Cadena c(true);
    // Four seconds hold two of the 1.5 s cooldowns, time in which a rotating chain would have
    // turned.
    c.Frames(72 * 4);
    EXPECT_NEAR(c.AnguloCabeza(), 0, 1e-3f);
    EXPECT_FALSE(c.ctl->puedoGirar);
    EXPECT_GT(c.ctl->partes[0]->position().x, 2.5f) << "follows the guide";
    // Settles where the pulse blend lands: 1 + (4 x 1 - 1) x frame time; z kept without a uniform pulse.
    const Vector3 escala = c.ctl->partes[1]->localScale();
    EXPECT_NEAR(escala.x, 1 + 3 * kDt, 1e-3f);
    EXPECT_NEAR(escala.z, 1, 1e-5f);
}

TEST(RotacionEnCadena, TheHeadTurns45DegreesEveryCooldownAndTheTurnTravelsDownTheChainWithALag) {
    Cadena c(false);
    c.Frames(115);  // just past 1.5 s: the first turn is asked for
    EXPECT_TRUE(c.ctl->puedoGirar);
    // Ten frames into the turn the head is partway to 45, and the pieces behind must trail it in
    // order.
    c.Frames(10);
    const float cabeza = c.AnguloCabeza();
    const float segunda = platform::Quaternions::Angle(c.ctl->partes[1]->localRotation(), {1, 0, 0, 0});
    const float tercera = platform::Quaternions::Angle(c.ctl->partes[2]->localRotation(), {1, 0, 0, 0});
    EXPECT_GT(cabeza, 10);
    EXPECT_LT(cabeza, 45);
    EXPECT_LT(segunda, cabeza);
    EXPECT_LT(tercera, segunda);
    c.Frames(60);  // the head settles on its target before the next turn
    EXPECT_NEAR(c.AnguloCabeza(), 45, 0.5f);
    const Vector3 eje = c.ctl->partes[0]->localRotation() * Vector3(0, 0, 1);
    EXPECT_NEAR(eje.z, 1, 1e-4f) << "about its local z";
    // The pieces behind keep their spacing from the one before them along local z.
    EXPECT_NEAR(c.ctl->partes[2]->localPosition().z - c.ctl->partes[1]->localPosition().z, -1.25f, 0.05f);
}

TEST(RotacionEnCadena, FortyAheadTheChainIsFrozenAndLooksAgainOnlyEvery51Frames) {
    Cadena c(false, true, 40);
    // Head z minus own z is 1.7 - 40: more than 38 ahead.
    const Vector3 antes = c.ctl->partes[0]->position();
    c.Frames(10);
    // The player comes near at once, but the gate only looks again at frame 52.
    c.player->transform().setPosition({0, 0, 38});
    // 10 + 41 = 51 frames have now run, the gate having looked on frame 1. The single frame that
    // follows is the 52nd: it finds the chain near and moves it in that same frame.
    c.Frames(41);
    EXPECT_EQ(c.ctl->partes[0]->position(), antes);
    EXPECT_EQ(c.ctl->situacionDelJugador, RotacionEnCadena::lejos);
    c.Frames(1);
    EXPECT_EQ(c.ctl->situacionDelJugador, RotacionEnCadena::cerca);
    EXPECT_NE(c.ctl->partes[0]->position(), antes);
}

TEST(ControladorObstaculos1, ALayoutKeepsThePiecesSevenApartInTheirRangesAndLeavesTheArch) {
    Escena e;
    GameObject& raiz = e.Nodo("Piezas");
    // Off before the controller is added, so no layout is drawn until its pieces are assigned;
    // each SetActive(true) in the loop then draws one.
    raiz.SetActive(false);
    auto& ctl = raiz.AddComponent<ControladorObstaculos1>();
    ctl.cubo = &e.Nodo("Cubo", &raiz.transform(), {0, 1.2f, 0}).transform();
    ctl.piramide = &e.Nodo("Piramide", &raiz.transform(), {0, 0, 0}).transform();
    ctl.cilindro = &e.Nodo("Cilindro", &raiz.transform(), {0, 1.3f, 0}).transform();
    ctl.arco = &e.Nodo("Arco", &raiz.transform(), {0, 0, 2}).transform();
    e.Listo();
    auto plano = [](const Transform* a, const Transform* b) {
        // Height is left out because the pieces stand at different ones: 0, 1.2 and 1.3.
        const Vector3 d = a->localPosition() - b->localPosition();
        return std::sqrt(d.x * d.x + d.z * d.z);
    };
    int ocultas = 0;
    constexpr int kSorteos = 400;
    for (int n = 0; n < kSorteos; ++n) {
        raiz.SetActive(true);
        ASSERT_GE(plano(ctl.cubo, ctl.piramide), 7);
        ASSERT_GE(plano(ctl.cilindro, ctl.piramide), 7);
        ASSERT_GE(plano(ctl.cilindro, ctl.cubo), 7);
        const struct {
            Transform* t;
            float rango, y;
        } piezas[] = {{ctl.piramide, 7, 0}, {ctl.cubo, 8.61f, 1.2f}, {ctl.cilindro, 8.95f, 1.3f}};
        for (const auto& p : piezas) {
            const Vector3 l = p.t->localPosition();
            ASSERT_LE(std::abs(l.x), p.rango);
            ASSERT_LE(std::abs(l.z), p.rango);
            ASSERT_EQ(l.y, p.y);
            // The piece's own flag is read, so the parent's state does not affect it. Hidden
            // pieces are placed too, and the checks above apply to them as well.
            ocultas += !p.t->gameObject().activeSelf();
        }
        raiz.SetActive(false);
    }
    EXPECT_EQ(ctl.arco->localPosition(), Vector3(0, 0, 2));
    // Each piece hides on one draw in ten.
    EXPECT_GT(ocultas, kSorteos * 3 / 20);
    // 400 draws of three pieces at one in ten give about 120 hidden; the bounds of 60 and 180
    // leave room for chance.
    EXPECT_LT(ocultas, kSorteos * 3 * 3 / 20);
}

TEST(Martillo, AHammerSwingsItsHeadAcrossAndKillsThePlayerItMeets) {
    Escena e;
    GameObject& modulo = e.Nodo("Modulo");
    HammerModel::Build(modulo, "Martillo", {0, 7.5f, 0}, {.amplitud = 45, .periodo = 2}, ModuleMaterials::Create());
    e.Listo();
    Transform* cabeza = modulo.transform().Find("Martillo/MartilloCabeza");
    ASSERT_NE(cabeza, nullptr);
    // Away from the swing, the player watches it for a second.
    e.player->transform().setPosition({0, 0, -6});
    // Start values far outside the swing, which reaches about 4.24 to either side, so the first
    // sample replaces both.
    float minimo = 100, maximo = -100;
    // 72 frames are one second of the two-second period. A swing starting from the middle would
    // cover just half the width in that time, so the check also fixes that it starts at one side.
    for (int i = 0; i < 72; ++i) {
        e.Frames(1);
        minimo = std::min(minimo, cabeza->position().x);
        maximo = std::max(maximo, cabeza->position().x);
    }
    // Half a period: from one side to the other, 2 x 6 x sin 45 degrees.
    EXPECT_NEAR(maximo - minimo, 12 * std::sin(3.14159265f / 4), 0.1f);
    EXPECT_EQ(e.player->estadoActual, PlayerVR::enMenu);

    // Mortality and both materials are set before the player is moved into the hammer's path.
    e.player->inmortal = false;
    e.player->materialEfectoMuerte = std::make_shared<platform::Material>("EfectoMuerte");
    e.player->materialPiezaRota = std::make_shared<platform::Material>("PiezaRota");
    e.player->CambiarEstado(PlayerVR::jugando);
    e.player->transform().setPosition({0, 0, 0});
    int frames = 0;
    // Two seconds are one full period, in which the head crosses the middle twice. Reaching the
    // limit ends the loop with the state still jugando, so the last check tells a death from a
    // timeout.
    while (e.player->estadoActual == PlayerVR::jugando && frames < 72 * 2) {
        e.Frames(1);
        ++frames;
    }
    EXPECT_EQ(e.player->estadoActual, PlayerVR::muerto);
}

}  // namespace
