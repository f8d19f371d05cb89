/*
 * Checks the blaster from the pull of the trigger to the impact: cadence, heat, flight, the
 * response to each tag, the ring of bullets and the launch flash. A test builds a BlasterFixture,
 * changes what the first frame reads, calls Listo(), then sets the trigger and steps frames. The
 * fixture fills its lists of shots, overheats and impacts from the blaster's events, and most
 * checks read those lists. Time moves only when frames are stepped, so timing tolerances are given
 * in frames. A trigger value holds until it is changed, so tests that want a single shot let go
 * after one frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "enemies/DisparadorTargets.h"
#include "mechanisms/interruptorDisparableParaPuerta.h"
#include "mechanisms/sorteraPulsadorQueMeAbre.h"
#include "menu/BotonMenu.h"
#include "platform/anim/Animator.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"
#include "weapons/BlasterFixture.h"

using namespace game;
using game::testing::BlasterFixture;
using game::testing::EnemigoDePrueba;
using platform::GameObject;
using platform::Time;
using platform::Vector3;

namespace {

// The glow at zero heat.
constexpr platform::Color kCian{0, 1, 1, 1};

void ExpectNear(const Vector3& a, const Vector3& b, float tolerancia) {
    EXPECT_NEAR(a.x, b.x, tolerancia);
    EXPECT_NEAR(a.y, b.y, tolerancia);
    EXPECT_NEAR(a.z, b.z, tolerancia);
}

TEST(CrossbowShoot, HoldingTheTriggerFiresAtOnceThenAfterAFifthThenAtTheCadenceOfOneOrTwoWeapons) {
    // At 500 frames a second the two-frame allowance below is only 0.004 s, far too small to take
    // a gap of 0.05 s for one of 0.1 s.
    constexpr double kFrame = 1.0 / 500;
    for (bool dosArmas : {false, true}) {
        SCOPED_TRACE(dosArmas);
        BlasterFixture f(kFrame);
        f.Listo();
        f.player->dosArmas = dosArmas;
        f.Gatillo(1);
        f.Frames(1);
        ASSERT_EQ(f.disparos.size(), 1u);
        EXPECT_FLOAT_EQ(f.disparos[0].tiempo, Time::time());
        f.Segundos(0.7);
        // Even the slower cadence gives shots at about 0, 0.2, 0.3, 0.4, 0.5 and 0.6 s, so five
        // are there although each wait may end a little late.
        ASSERT_GE(f.disparos.size(), 5u);
        // A wait ends after the frame's updates, so the next shot comes a frame or two after it.
        auto intervalo = [&](std::size_t i, double esperado) {
            const double entre = f.disparos[i].tiempo - f.disparos[i - 1].tiempo;
            // The 1e-4 absorbs the rounding of the float times being subtracted.
            EXPECT_GE(entre, esperado - 1e-4) << i;
            EXPECT_LE(entre, esperado + 2 * kFrame + 1e-4) << i;
        };
        intervalo(1, 0.2);
        // Two weapons at one shot per 0.1 s each give together the same 20 shots a second as one
        // weapon at 0.05 s.
        for (std::size_t i = 2; i < f.disparos.size(); ++i) intervalo(i, dosArmas ? 0.1 : 0.05);
    }
}

TEST(CrossbowShoot, TheShotPastTheLimitOverheatsAndHeldFireResumesAtAFifthOfTheLimit) {
    struct Case {
        bool dosArmas;
        int limite;
        float reanuda;         // heat at or below which firing comes back
        double enfriamiento;  // seconds from the overheat to the next shot
    };
    // Each shot adds 1 of heat and the weapon overheats only once the heat is above the limit:
    // with 45 that is the 46th shot, at heat 46. Cooling at 20 a second down to a fifth of the
    // limit, 9, takes 37 / 20 = 1.85 s. With 17 the heat goes from 18 to 3.4 in 0.73 s.
    const Case cases[] = {{false, 45, 9, (46 - 9) / 20.0}, {true, 17, 3.4f, (18 - 3.4) / 20.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limite);
        BlasterFixture f;
        f.Listo();
        f.player->dosArmas = c.dosArmas;
        f.arma->temperaturaMaxima = c.limite;
        f.Gatillo(1);
        ASSERT_TRUE(f.Hasta([&] { return !f.recalentados.empty(); }, 10));
        EXPECT_EQ(static_cast<int>(f.disparos.size()), c.limite + 1);
        EXPECT_FLOAT_EQ(f.arma->temperaturaActual, static_cast<float>(c.limite + 1));
        EXPECT_TRUE(f.arma->enfriandose);
        EXPECT_TRUE(f.arma->sndRecalentar->isPlaying());
        ASSERT_TRUE(f.arma->humoPistola->activeSelf());
        EXPECT_TRUE(f.arma->humoPistola->GetComponent<platform::ParticleSystem>()->isPlaying());
        f.Frames(2);
        EXPECT_TRUE(f.arma->m_Animator->GetCurrentAnimatorStateInfo().IsName("Enfriando"));

        // The trigger stays pulled all through the cooling, so the next shot recorded is the one
        // the blaster resumes with by itself.
        const std::size_t antes = f.disparos.size();
        ASSERT_TRUE(f.Hasta([&] { return f.disparos.size() > antes; }, 10));
        // The heat was recorded before the shot added its own 1. One frame cools 20 / 72, about
        // 0.28, so with a limit of 45 it must lie between 8.72 and 9.
        const float calor = f.disparos.back().temperatura;
        EXPECT_LE(calor, c.reanuda);
        // ... and not a frame later than that.
        EXPECT_GT(calor, c.reanuda - f.arma->velocidadEnfriamiento / 72);
        EXPECT_NEAR(f.disparos.back().tiempo - f.recalentados[0], c.enfriamiento, 2.0 / 72);
    }
}

TEST(CrossbowShoot, ReleasingWhileCoolingClearsTheHeatAndTheGlowIsCyanOnTheNextFrame) {
    BlasterFixture f;
    f.Listo();
    f.Gatillo(1);
    ASSERT_TRUE(f.Hasta([&] { return !f.recalentados.empty(); }, 10));
    f.Frames(3);
    const platform::Color caliente = f.arma->materialTemperatura->color();
    EXPECT_GT(caliente.r, 0.9f);
    f.Gatillo(0);
    f.Frames(1);
    // Letting go drops the heat straight to zero, without the gradual cooling that held fire has
    // to wait for.
    EXPECT_EQ(f.arma->temperaturaActual, 0);
    EXPECT_FALSE(f.arma->enfriandose);
    EXPECT_EQ(f.arma->materialTemperatura->color(), caliente);  // the glow is drawn before the heat is cleared
    f.Frames(1);
    EXPECT_EQ(f.arma->materialTemperatura->color(), kCian);
    // The next pull fires at once.
    f.Gatillo(1);
    const std::size_t antes = f.disparos.size();
    f.Frames(1);
    // A cooling state left over from the overheat would hold this shot back.
    EXPECT_EQ(f.disparos.size(), antes + 1);
}

TEST(CrossbowShoot, ATriggerAtExactlyHalfNeitherFiresNorReleases) {
    BlasterFixture f;
    f.Listo();
    f.Gatillo(1);
    f.Frames(1);
    // Firing needs more than 0.5 and letting go needs less, so at 0.5, which a float holds
    // exactly, neither happens. The one shot and its heat come from the full pull a frame earlier.
    f.Gatillo(0.5f);
    f.Segundos(0.5);
    EXPECT_EQ(f.disparos.size(), 1u);
    EXPECT_EQ(f.arma->temperaturaActual, 1);
    EXPECT_FALSE(f.arma->primerGatillazo);
    // The model follows the trigger in proportion, along -z, whether or not the value is enough to
    // fire.
    EXPECT_NEAR(f.arma->gatilloModel->localPosition().z, -0.5f * CrossbowShoot::kRecorridoGatillo, 1e-7);
    f.Gatillo(0.49f);
    f.Frames(1);
    EXPECT_EQ(f.arma->temperaturaActual, 0);
    EXPECT_TRUE(f.arma->primerGatillazo);
}

TEST(CrossbowShoot, TheTriggerComesFromTheLeftControlKeyWithoutAHeadsetElseFromTheHoldingHand) {
    struct Case {
        bool sinVR, tecla;
        float derecho, izquierdo;  // the hands' trigger values
        bool armaDerecha;
        bool dispara;
    };
    // Without a headset the hands count for nothing even at full pull. With one the key counts for
    // nothing, and only the hand that holds this blaster can fire it: the right hand's 1 leaves a
    // left blaster silent.
    const Case cases[] = {
        {true, true, 0, 0, true, true},     {true, false, 1, 1, true, false},
        {false, true, 0, 0, true, false},   {false, false, 1, 0, true, true},
        {false, false, 1, 0, false, false}, {false, false, 0, 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.sinVR << c.tecla << c.derecho << c.izquierdo << c.armaDerecha);
        BlasterFixture f;
        f.arma->derecho = c.armaDerecha;
        f.Listo();
        // Set after Listo(), which puts sinVR to false. The hands are written directly because
        // Gatillo() would also clear sinVR and give both hands the same value.
        f.player->sinVR = c.sinVR;
        f.acciones->triggerDerecho = c.derecho;
        f.acciones->triggerIzquierdo = c.izquierdo;
        // Written for a key that is up as well, since the key state is set through a static call
        // and does not belong to this row's fixture.
        platform::Input::SetKey(platform::Key::LeftControl, c.tecla);
        f.Frames(1);
        EXPECT_EQ(f.disparos.size(), c.dispara ? 1u : 0u);
        EXPECT_NEAR(f.arma->gatilloModel->localPosition().z, c.dispara ? -CrossbowShoot::kRecorridoGatillo : 0, 1e-7);
    }
}

TEST(CrossbowShoot, InPauseOnlyTheTriggerModelMoves) {
    BlasterFixture f;
    f.Listo();
    f.player->sinVR = true;
    platform::Input::SetKey(platform::Key::LeftControl, true);
    f.Segundos(0.3);
    const std::size_t disparos = f.disparos.size();
    const float calor = f.arma->temperaturaActual;
    // With no heat to lose, the comparisons below would pass even if the pause cleared it.
    ASSERT_GT(calor, 0);
    f.player->CambiarEstado(PlayerVR::pausa);
    f.Frames(1);
    const platform::Color brillo = f.arma->materialTemperatura->color();
    f.Segundos(0.5);
    EXPECT_EQ(f.disparos.size(), disparos);
    EXPECT_EQ(f.arma->temperaturaActual, calor);
    EXPECT_EQ(f.arma->materialTemperatura->color(), brillo);
    EXPECT_NEAR(f.arma->gatilloModel->localPosition().z, -CrossbowShoot::kRecorridoGatillo, 1e-7);
    // Letting go in pause moves the trigger back but keeps the heat.
    platform::Input::SetKey(platform::Key::LeftControl, false);
    f.Frames(1);
    EXPECT_EQ(f.arma->gatilloModel->localPosition().z, 0);
    EXPECT_EQ(f.arma->temperaturaActual, calor);
    // Still false: the release was not taken as one. Outside a pause, letting go sets it to true
    // and clears the heat.
    EXPECT_FALSE(f.arma->primerGatillazo);
}

TEST(CrossbowShoot, ADeadPlayersPullFiresNothingButHeatsEveryFrame) {
    BlasterFixture f;
    f.Listo();
    f.player->CambiarEstado(PlayerVR::muerto);
    f.Gatillo(1);
    f.Frames(10);
    EXPECT_TRUE(f.disparos.empty());
    // Without a shot there is no cadence wait, so the held trigger counts as a new pull in every
    // frame and adds 1 each time.
    EXPECT_EQ(f.arma->temperaturaActual, 10);
    for (const auto& b : f.arma->balas) EXPECT_FALSE(b->disparada);
    // 46 frames in all bring the heat to 46, one past a limit of 45, so the overheat is reported
    // once although nothing was ever fired.
    f.Frames(36);
    EXPECT_EQ(f.recalentados.size(), 1u);
}

TEST(CrossbowShoot, AShotInSlowMotionLiftsThePlayersExtraSpeed) {
    // Time scale, then the extra speed expected right after the shot. The row at 1 shows that the
    // lift belongs to slow motion and not to every shot; it runs last, which leaves the time scale
    // at 1.
    const std::pair<float, float> cases[] = {{0.5f, 20}, {1, 0}};
    for (auto [escala, esperado] : cases) {
        SCOPED_TRACE(escala);
        BlasterFixture f;
        f.Listo();
        Time::setTimeScale(escala);
        f.Gatillo(1);
        f.Frames(1);
        ASSERT_EQ(f.disparos.size(), 1u);
        EXPECT_EQ(f.player->velocidadExtraPorDisparo, esperado);
    }
}

TEST(CrossbowShoot, AMissFliesFortyUnitsAheadAndAppliesNothing) {
    BlasterFixture f;
    f.Listo();
    const Vector3 boca = f.Boca().position();
    f.Gatillo(1);
    f.Frames(1);
    f.Gatillo(0);
    // Only one shot was fired, so the first bullet of the ring is the one in flight.
    ControladorBalaJugador& bala = *f.arma->balas[0];
    float masLejos = 0;
    const Vector3 almacen = f.almacen->transform().position();
    // Hasta() serves here to look at the bullet before each step: the condition ends the watch
    // once the bullet is back in the store, and until then checks that it keeps to the line of
    // fire and notes how far it got.
    f.Hasta([&] {
        const Vector3 p = bala.transform().position();
        if (glm::distance(p, almacen) < 1e-4f) return true;
        EXPECT_NEAR(p.x, boca.x, 1e-4);
        EXPECT_NEAR(p.y, boca.y, 1e-4);
        masLejos = std::max(masLejos, p.z - boca.z);
        return false;
    });
    // 39 units in half of 39 / 150 s: the last frame of flight stops short of the end by at most one step.
    EXPECT_LE(masLejos, 40);
    // The bullet starts 1 unit ahead of the muzzle. 39 units in 0.13 s is 300 units a second, or
    // about 4.17 a frame, so the farthest point seen must be beyond 35.8.
    EXPECT_GT(masLejos, 40 - 39.0f / (0.5f * 39 / 150) / 72);
    f.Segundos(0.5);
    EXPECT_TRUE(f.impactos.empty());
    EXPECT_TRUE(f.Sonando().empty());
    EXPECT_EQ(f.EfectosVivos(), 0);
}

TEST(CrossbowShoot, AColliderDestroyedWhileTheBulletFliesEndsTheShotSilently) {
    BlasterFixture f;
    f.Listo();
    GameObject& pared = f.Objetivo("Untagged", 30);
    f.Gatillo(1);
    f.Frames(1);
    f.Gatillo(0);
    // The flight time depends on the distance, so the target is already known when the shot is
    // fired. 29 units take about 0.097 s, some 7 frames, so after one frame the bullet is still
    // well short of the wall.
    f.world.Destroy(pared);
    f.Segundos(0.5);
    EXPECT_TRUE(f.impactos.empty());
    EXPECT_TRUE(f.Sonando().empty());
    EXPECT_EQ(f.EfectosVivos(), 0);
    ExpectNear(f.arma->balas[0]->transform().position(), f.almacen->transform().position(), 1e-4f);
}

TEST(CrossbowShoot, FlightsBeyondTwentyUnitsTakeHalfTheTimeAndThePlayersSpeedHurriesTheBullet) {
    constexpr double kFrame = 1.0 / 200;
    struct Case {
        float distancia;
        float velocidadJugador;
        double vuelo;  // seconds from the shot to the hit
    };
    // The bullet starts 1 unit ahead of the muzzle, so a target at 30 leaves 29 to fly: 0.193 s at
    // 150 units a second, halved to 0.097 s because it is beyond 20. At 15 the 14 units take their
    // full 0.093 s. A player moving at 25 raises the speed to 200, which gives 0.0725 s.
    const Case cases[] = {{30, 0, 29.0 / 150 / 2}, {15, 0, 14.0 / 150}, {30, 25, 29.0 / 200 / 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distancia);
        BlasterFixture f(kFrame);
        f.Listo();
        f.player->velocidadJugador = {0, 0, c.velocidadJugador};
        f.Objetivo("Untagged", c.distancia);
        f.Gatillo(1);
        f.Frames(1);
        f.Gatillo(0);
        ASSERT_TRUE(f.Hasta([&] { return !f.impactos.empty(); }, 1));
        EXPECT_NEAR(f.impactos[0].tiempo - f.disparos[0].tiempo, c.vuelo, kFrame);
    }
}

// What a hit does, by the tag of the collider the ray struck. Each row's target stands 10 units ahead.
struct Diana {
    BlasterFixture& f;
    GameObject& objetivo;
    GameObject* otro = nullptr;  // a parent or a door, when the row needs one
};

// One row of the table. preparar runs once the target stands in the world and before the shot,
// comprobar after the hit was applied; either may be null. etiqueta is both the tag given to the
// target and the one the impact event must report.
struct Fila {
    const char* nombre;
    const char* etiqueta;
    std::function<void(Diana&)> preparar;
    int sonido;      // tiposSonido played at the collider, -1 for none
    bool efecto;     // an impact effect at the hit point
    bool destruye;   // the hit reports the enemy it destroyed
    std::function<void(Diana&)> comprobar;
};

// Moves the new parent to the target's place before attaching, so the box stays in the line of
// fire and sits at the parent's origin.
void Padre(Diana& d, const char* nombre) {
    d.otro = &d.f.world.CreateGameObject(nombre);
    d.otro->transform().setPosition(d.objetivo.transform().position());
    d.objetivo.transform().SetParent(&d.otro->transform(), true);
}

// Gives the object a clip of its own, so that a row can tell from isPlaying() that the hit started
// it.
platform::AudioSource& Sonido(GameObject& go) {
    auto& s = go.AddComponent<platform::AudioSource>();
    s.clip = platform::AudioClip::TestTone(0.5f, 440);
    return s;
}

// Gravity is off so that any velocity a row measures comes from the hit and not from falling.
platform::Rigidbody& Cuerpo(GameObject& go, bool cinematico) {
    auto& body = go.AddComponent<platform::Rigidbody>();
    body.isKinematic = cinematico;
    body.useGravity = false;
    return body;
}

// Only for rows whose preparar added the enemy; for any other the pointer is null.
EnemigoDePrueba& EnemigoDe(Diana& d) { return *d.objetivo.GetComponent<EnemigoDePrueba>(); }

// A sound of -1 means no one-shot sound from the sound manager. The object may still play its own
// source, as the bonus target does: Sonando() counts only parentless objects named SonidoPuntual.
std::vector<Fila> Filas() {
    return {
        {"a living enemy explodes along the shot", "enemigo",
         [](Diana& d) { d.objetivo.AddComponent<EnemigoDePrueba>(); }, -1, false, true,
         [](Diana& d) {
             EXPECT_EQ(EnemigoDe(d).explosiones, 1);
             ExpectNear(EnemigoDe(d).direccion, {0, 0, 1}, 1e-4f);
         }},
        {"a shield that takes the hit destroys nothing", "enemigo",
         [](Diana& d) { d.objetivo.AddComponent<EnemigoDePrueba>().conEscudo = true; }, -1, false, false,
         [](Diana& d) { EXPECT_EQ(EnemigoDe(d).explosiones, 1); }},
        {"a dead enemy is not exploded again", "enemigo",
         [](Diana& d) { d.objetivo.AddComponent<EnemigoDePrueba>().muerto = true; }, ManagerSonidos::explosion, true,
         false, [](Diana& d) { EXPECT_EQ(EnemigoDe(d).explosiones, 0); }},
        {"a switch toggles, clicks and turns its door's switch green", "Interruptor",
         [](Diana& d) {
             // Here otro is a door that the switch points to, not a parent of the target.
             d.otro = &d.f.world.CreateGameObject("Puerta");
             auto& puerta = d.otro->AddComponent<sorteraPulsadorQueMeAbre>();
             d.objetivo.AddComponent<interruptorDisparableParaPuerta>().quienEsMiPuertaSorteadora = &puerta;
             Sonido(d.objetivo);
             d.objetivo.AddComponent<platform::MeshRenderer>(platform::Mesh::Cube(),
                                                             std::make_shared<platform::Material>());
         },
         ManagerSonidos::explosion, true, false,
         [](Diana& d) {
             EXPECT_TRUE(d.objetivo.GetComponent<interruptorDisparableParaPuerta>()->verde);
             EXPECT_TRUE(d.objetivo.GetComponent<platform::AudioSource>()->isPlaying());
             EXPECT_GT(d.objetivo.GetComponent<platform::MeshRenderer>()->material()->color().g, 0.9f);
         }},
        {"a bonus target breaks and scores", "targetBonus",
         [](Diana& d) {
             // The component and its sound sit on the parent while the ray strikes the child box,
             // so the hit has to find the target above the collider.
             Padre(d, "Diana");
             d.otro->AddComponent<DisparadorTargets>();
             Sonido(*d.otro);
         },
         -1, false, false,
         [](Diana& d) {
             EXPECT_TRUE(d.otro->GetComponent<DisparadorTargets>()->estoyMuerto);
             EXPECT_TRUE(d.otro->GetComponent<platform::AudioSource>()->isPlaying());
             EXPECT_EQ(d.f.puntos->targetsDestridos, 1);
         }},
        {"a broken bonus target is only a surface", "targetBonus",
         [](Diana& d) {
             Padre(d, "Diana");
             auto& target = d.otro->AddComponent<DisparadorTargets>();
             d.f.Frames(1);  // its first frame makes it whole and puts its disc, the box, at rest
             // Set only after that first frame, which would otherwise undo it.
             target.estoyMuerto = true;
             // Brings the box back to the parent's origin, and so into the line of fire, from
             // where the first frame had put it.
             d.objetivo.transform().setLocalPosition({0, 0, 0});
         },
         ManagerSonidos::explosion, true, false, [](Diana& d) { EXPECT_EQ(d.f.puntos->targetsDestridos, 0); }},
        {"a menu button is pressed", "boton",
         [](Diana& d) { d.objetivo.AddComponent<BotonMenu>(); },
         -1, true, false,
         [](Diana& d) {
             const BotonMenu& boton = *d.objetivo.GetComponent<BotonMenu>();
             EXPECT_TRUE(boton.botonBloqueado) << "the hit was taken";
             EXPECT_TRUE(boton.manoDerechaMeDisparo);
         }},
        {"loose pieces of a group all fly off on their own", "piezaRota",
         [](Diana& d) {
             Padre(d, "Restos");
             Cuerpo(d.objetivo, true);
             // Two siblings beside the struck piece, all kinematic, so none can move until the hit
             // releases it.
             for (float x : {-0.3f, 0.3f}) {
                 GameObject& pieza = d.f.world.CreateGameObject("Pieza", &d.otro->transform());
                 pieza.transform().setLocalPosition({x, 0, 0});
                 Cuerpo(pieza, true);
             }
         },
         ManagerSonidos::explosion, true, false,
         [](Diana& d) {
             EXPECT_EQ(d.otro->transform().childCount(), 0);
             d.f.Frames(1);
             int volando = 0;
             for (auto* body : d.f.world.FindObjectsOfType<platform::Rigidbody>()) {
                 if (body->transform().parent()) continue;  // the bullets wait in their store
                 EXPECT_FALSE(body->isKinematic);
                 // Gravity is off for these bodies, so a downward speed can only come from the
                 // push.
                 EXPECT_LT(body->velocity().y, 0);  // pushed away from a point above the group
                 ++volando;
             }
             // The struck piece and its two siblings: hitting one releases the whole group.
             EXPECT_EQ(volando, 3);
         }},
        {"a lone piece is knocked along the shot and shrinks", "piezaRota",
         [](Diana& d) { Cuerpo(d.objetivo, false); }, ManagerSonidos::explosion, true, false,
         [](Diana& d) {
             ExpectNear(d.objetivo.GetComponent<platform::Rigidbody>()->velocity(), {0, 0, 10}, 1e-3f);
             ExpectNear(d.objetivo.transform().localScale(), {0.8f, 0.8f, 0.8f}, 1e-6f);
         }},
        {"a piece of a body knocks the whole body", "piezaRota2",
         [](Diana& d) {
             Padre(d, "Cuerpo");
             // Kinematic at first, so the hit must also release the body before the knock can move
             // it.
             Cuerpo(*d.otro, true).mass = 2;
         },
         -1, true, false,
         [](Diana& d) {
             auto* body = d.otro->GetComponent<platform::Rigidbody>();
             EXPECT_FALSE(body->isKinematic);
             // The knock is shared out by mass: 10 / 2 = 5 along the shot, where the lone piece
             // above reaches 10.
             ExpectNear(body->velocity(), {0, 0, 5}, 1e-3f);
         }},
        {"an obstacle part thuds", "parteObstaculo", nullptr, ManagerSonidos::obstaculoGolpeado, true, false, nullptr},
        {"a shield rings", "escudo", nullptr, ManagerSonidos::escudoGolpeado, true, false, nullptr},
        {"anything else bangs", "Untagged", nullptr, ManagerSonidos::explosion, true, false, nullptr},
    };
}

TEST(CrossbowShoot, EachTagOfTheStruckColliderGetsItsOwnResponse) {
    for (const Fila& fila : Filas()) {
        SCOPED_TRACE(fila.nombre);
        BlasterFixture f;
        f.Listo();
        Diana d{f, f.Objetivo(fila.etiqueta, 10)};
        if (fila.preparar) fila.preparar(d);
        // Taken before the shot, because some hits move the target. The sound belongs at the
        // collider's centre, 10.1 ahead of the muzzle, while the effect belongs at the struck
        // point on the near face, 10 ahead.
        const Vector3 posicion = d.objetivo.transform().position();
        const Vector3 punto = f.Boca().position() + Vector3(0, 0, 10);
        f.Gatillo(1);
        f.Frames(1);
        f.Gatillo(0);
        ASSERT_TRUE(f.Hasta([&] { return !f.impactos.empty(); }, 1));
        EXPECT_EQ(f.impactos[0].etiqueta, fila.etiqueta);
        // The event names the enemy only when the hit killed it. With a shield, or an enemy
        // already dead, the tag is the same but the pointer is null.
        EXPECT_EQ(f.impactos[0].destruido, fila.destruye ? d.objetivo.GetComponent<Enemigo>() : nullptr);

        const auto sonando = f.Sonando();
        if (fila.sonido < 0) {
            EXPECT_TRUE(sonando.empty());
        } else {
            ASSERT_EQ(sonando.size(), 1u);
            EXPECT_EQ(sonando[0]->clip, f.sonidos->ClipDeTipo(fila.sonido));
            ExpectNear(sonando[0]->transform().position(), posicion, 1e-4f);
        }
        ASSERT_EQ(f.EfectosVivos(), fila.efecto ? 1 : 0);
        if (fila.efecto) {
            ExpectNear(f.arma->explosionInstancia->transform().position(), punto, 1e-3f);
            // The effect faces back towards the shooter, out of the struck face.
            ExpectNear(f.arma->explosionInstancia->transform().forward(), {0, 0, -1}, 1e-4f);
        }
        // Runs last because a row may step further frames, which would change the sounds and
        // effects checked above.
        if (fila.comprobar) fila.comprobar(d);
    }
}

TEST(CrossbowShoot, TheImpactEffectGoesBackToItsPoolFiveSecondsLater) {
    BlasterFixture f;
    f.Listo();
    f.Objetivo("Untagged", 10);
    f.Gatillo(1);
    f.Frames(1);
    f.Gatillo(0);
    ASSERT_TRUE(f.Hasta([&] { return f.EfectosVivos() == 1; }, 1));
    const float desde = Time::time();
    ASSERT_TRUE(f.Hasta([&] { return f.EfectosVivos() == 0; }, 6));
    // The count is read once a frame, so both ends of the interval can be off by a fraction of a
    // frame.
    EXPECT_NEAR(Time::time() - desde, 5, 1.5 / 72);
    // The pool keeps the size it was prefilled to: the effect was one of those made beforehand and
    // was returned, not destroyed.
    EXPECT_EQ(platform::PrefabPool::Current().Size(*f.arma->impactoParedPrefab), BlasterModel::kImpactosPrevios);
}

TEST(CrossbowShoot, TheRingIsMadeOnceAndTheFourthShotOfThreeBulletsTakesTheFirstAgain) {
    BlasterFixture f;
    // Must come before Listo(), since the blaster makes its ring in the first frame.
    f.arma->numBalas = 3;
    f.Listo();
    const platform::Transform& almacen = f.almacen->transform();
    ASSERT_EQ(almacen.childCount(), 3);
    // The ring and the store's children share one order, so the index in a bullet's name is its
    // place in the ring.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(almacen.GetChild(i)->gameObject().name, "Bala_" + std::to_string(i));
        EXPECT_EQ(f.arma->balas[static_cast<std::size_t>(i)].get(),
                  almacen.GetChild(i)->gameObject().GetComponent<ControladorBalaJugador>());
    }
    f.Gatillo(1);
    ASSERT_TRUE(f.Hasta([&] { return f.disparos.size() == 4; }, 1));
    // The index already points to the next bullet. The fourth shot wrapped round to 0, so 1 is up
    // next.
    EXPECT_EQ(f.arma->balaActual, 1);
    ControladorBalaJugador& primera = *f.arma->balas[0];
    EXPECT_TRUE(primera.disparada);
    // The position just after launch, 1 unit ahead of the muzzle, shows that the first bullet was
    // fired again and not merely marked.
    ExpectNear(primera.transform().position(), f.Boca().position() + Vector3(0, 0, 1), 1e-4f);
    EXPECT_EQ(almacen.childCount(), 3);
}

TEST(CrossbowShoot, PosicionarBalasPutsEveryBulletBackInStore) {
    BlasterFixture f;
    f.Listo();
    f.Gatillo(1);
    f.Segundos(0.3);
    // The store moves while the latest shots are still in the air, as a miss takes about 0.13 s.
    // The check therefore covers flying bullets too, and asks for the store's present place.
    f.almacen->transform().setPosition({3, -8, 50});
    f.arma->PosicionarBalas();
    for (const auto& b : f.arma->balas) ExpectNear(b->transform().position(), {3, -8, 50}, 1e-4f);
}

TEST(ControladorBalaJugador, ALaunchedBulletFlashesInOverAFifthOfATenthOfASecondThenVanishes) {
    // With frames of 0.02 s the flash value t grows by 0.4 a frame, which makes each step easy to
    // follow.
    BlasterFixture f(0.02);
    f.Listo();
    f.Frames(1);  // the ring is made at the blaster's first frame, and the bullets' own first frame follows
    ControladorBalaJugador& bala = *f.arma->balas[0];
    // Read from the template, because the bullet's own trail is already at width 0 by now.
    const float ancho = f.plantillas->balaPrefab->GetComponent<platform::TrailRenderer>()->startWidth;
    ASSERT_GT(ancho, 0);
    EXPECT_EQ(bala.balaMesh->localScale(), Vector3(0));
    EXPECT_EQ(bala.trail->startWidth, 0);
    // Raising the flag by hand starts the flash alone, without a shot or a flight.
    bala.disparada = true;
    // Frame by frame: the flash value used, then the mesh scale and trail width it gave.
    const float valores[] = {0, 0.4f, 0.8f};
    for (float t : valores) {
        SCOPED_TRACE(t);
        // Each frame uses t as it stands and then advances it, so the first frame after launch
        // still draws nothing.
        EXPECT_NEAR(bala.t, t, 1e-6);
        f.Frames(1);
        // This 0.4 is the mesh's scale at full flash; that t also steps by 0.4 is a coincidence of
        // the frame length.
        EXPECT_NEAR(bala.balaMesh->localScale().x, 0.4f * t, 1e-6);
        EXPECT_NEAR(bala.trail->startWidth, ancho * t, 1e-6);
        EXPECT_TRUE(bala.disparada);
    }
    // Past 1, but the flash ends only in the next frame, which finds t above 1, hides mesh and
    // trail and resets both t and the flag for the next launch.
    EXPECT_NEAR(bala.t, 1.2f, 1e-5);
    f.Frames(1);
    EXPECT_EQ(bala.balaMesh->localScale(), Vector3(0));
    EXPECT_EQ(bala.trail->startWidth, 0);
    EXPECT_EQ(bala.t, 0);
    EXPECT_FALSE(bala.disparada);
}

}  // namespace
