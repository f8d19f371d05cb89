/*
 * Tests a single mortar in a small firing range: when it fires, how hard, where its barrel points,
 * where its shells land, and how it breaks and mends. The fixture builds the mortar and a floor,
 * and its frame stepper watches the shell pool after each frame to turn pool state into launch and
 * landing records. A test normally sets the music level and the player first, then places the
 * mortar, then steps frames and reads the records. The last test leaves the range and checks the
 * mortars that a built track segment carries.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <vector>

#include "content/MortarModel.h"
#include "content/SceneMaterials.h"
#include "content/SegmentTemplate.h"
#include "enemies/CampoDeTiro.h"
#include "enemies/ControladorDisparoDron.h"
#include "enemies/ControladorMortero.h"
#include "platform/anim/Animator.h"
#include "platform/core/Mathf.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RaycastHit.h"
#include "platform/render/MeshRenderer.h"
#include "track/Tramo.h"

using namespace game;
using game::testing::CampoDeTiro;
using platform::GameObject;
using platform::Mathf;
using platform::Vector3;

namespace {

// One mortar of the shipped model 20 ahead of the player, who stands at the origin; a floor to land on.
struct Morteros : CampoDeTiro {
    // The floor is 0.5 thick and centred at -0.25, so its top lies at y = 0 and landing heights
    // can be read directly as heights above it. The pool object sits at z = 20, which makes the
    // local positions given to Colocar offsets from there.
    Morteros() {
        Bloque({0, -0.25f, 10}, {20, 0.5f, 80});
        GameObject& pool = world.CreateGameObject("Morteros");
        pool.transform().setPosition({0, 0, 20});
        go = &MortarModel::Build(pool, "Mortero1", materiales);
        mortero = go->GetComponent<ControladorMortero>();
        proyectil = &MortarModel::Proyectil();
    }
    // Placed as placement puts it: on the floor under the pool, or on a side wall.
    void Colocar(const Vector3& local = {0, 0.5f, 0}, const Vector3& euler = {0, 0, 0}) {
        // The pose is set before switching on, so the mortar starts its active life already in
        // place. The sync at the end hands that pose to physics before the first frame or ray.
        go->transform().setLocalPosition(local);
        go->transform().setLocalEulerAngles(euler);
        go->SetActive(true);
        platform::Physics::SyncTransforms();
    }
    // Frames, following every shell launched meanwhile; where each one stopped, in the order they stopped.
    std::vector<Vector3> Seguir(int frames) {
        // The counters and lists belong to the fixture and are not reset here, so a second call
        // carries on from the first and the returned list covers the whole test so far.
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            ++frame;
            platform::PrefabPool::Current().ForEachInUse(*proyectil, [&](GameObject& p) {
                const auto* c = p.GetComponent<ControladorDisparoDron>();
                auto it = std::find(enVuelo.begin(), enVuelo.end(), &p);
                // Pool copies are reused, so a copy counts as a new launch when it is unexploded
                // and not already being followed. Erasing it on its burst is what lets the same
                // object be counted again on its next flight.
                if (it == enVuelo.end() && !c->explotado()) {
                    enVuelo.push_back(&p);
                    ++lanzados;
                    lanzamientos.push_back(frame);
                } else if (it != enVuelo.end() && c->explotado()) {
                    caidas.push_back(p.transform().position());
                    enVuelo.erase(it);
                }
            });
        }
        return caidas;
    }
    bool Disparando() const {
        return go->GetComponent<platform::Animator>()->GetCurrentAnimatorStateInfo().IsName("Disparando");
    }
    float Yaw() const { return mortero->rotador->localEulerAngles().y; }
    // Computed from the player's present position, so it moves when the player is moved. Tests
    // that compare landings with it keep the player still while the shells fly.
    Vector3 PuntoApuntado() const { return player->transform().position() + mortero->offset(); }

    GameObject* go = nullptr;
    ControladorMortero* mortero = nullptr;
    GameObject* proyectil = nullptr;
    std::vector<GameObject*> enVuelo;
    std::vector<Vector3> caidas;
    int lanzados = 0;
    // Frames followed so far, and the frame of each launch.
    int frame = 0;
    // Counted in followed frames only: frames run through Frames or Seconds directly do not
    // advance this clock.
    std::vector<int> lanzamientos;
};

TEST(ControladorMortero, ItLobsHarderTheFartherTheAimPointIsAndNotAtAllPastTwentyUnits) {
    struct Caso {
        float d;  // from the aim point to the mortar
        float fuerza;  // 0: no shell
    };
    // The cases sit on both sides of each threshold. Strength is flat at 10 from 11 to 20 units
    // and drops to 2 just under 2 units. The two cases between fit 0.9 * d + 0.3: 10.99 gives
    // 10.191 and 2 gives 2.1, so the strength steps down slightly on reaching 11.
    const Caso casos[] = {{21, 0}, {20, 10}, {11, 10}, {10.99f, 10.191f}, {2, 2.1f}, {1.99f, 2}};
    for (const Caso c : casos) {
        SCOPED_TRACE(c.d);
        EXPECT_NEAR(c.fuerza > 0 ? ControladorMortero::FuerzaDisparo(c.d) : 0, c.fuerza, 1e-4f);
        Morteros f;
        // The aim point, 6 ahead of the root, straight in front of the mortar at its height.
        f.Jugador({0, 0.5f, 20 - 6 - c.d});
        f.Colocar();
        // Half a second more than the silent first second, enough for one launch but short enough
        // to keep the twelve or so runs quick.
        f.Seguir(static_cast<int>(1.5 * 72));
        EXPECT_EQ(f.lanzados > 0, c.fuerza > 0);
        // When the aim point is out of reach the strength must still read 1, showing that no shot
        // was worked out.
        EXPECT_NEAR(f.mortero->fuerzaDisparo, c.fuerza > 0 ? c.fuerza : 1, 1e-4f);
    }
}

TEST(ControladorMortero, ItAsksForNoShellInItsFirstSecondAndThenItsFiringPlayPacesTheShells) {
    Morteros f;
    f.Jugador({0, 0, 4});
    f.Colocar();
    f.Seguir(72);
    EXPECT_FALSE(f.Disparando());
    EXPECT_EQ(f.lanzados, 0);
    // A few frames of slack after the full second, since the animator needs frames to change
    // state.
    f.Seguir(3);
    EXPECT_TRUE(f.Disparando());
    // One shell per play of the firing animation for as long as the aim point is in reach.
    f.Seguir(6 * 72);
    ASSERT_GE(f.lanzamientos.size(), 4u);
    // The shell leaves part of the way into the firing animation, so the first launch is the
    // silent second plus that moment, within 3 frames.
    EXPECT_NEAR(f.lanzamientos.front(), 72 + MortarModel::kMomentoLanzamiento * 72, 3);
    const int periodo = static_cast<int>(std::lround(MortarModel::kSegundosDisparo * 72));
    for (std::size_t i = 1; i < f.lanzamientos.size(); ++i) {
        // The gap may run up to 2 frames over the animation's length but not under it: a shorter
        // gap would mean two shells in one play.
        EXPECT_GE(f.lanzamientos[i] - f.lanzamientos[i - 1], periodo);
        EXPECT_LE(f.lanzamientos[i] - f.lanzamientos[i - 1], periodo + 2);
    }
}

TEST(ControladorMortero, TheBarrelTurnsToTheAimPointSwungThirtyFiveDegreesEitherWayByTheMusic) {
    for (const float nivel : {0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE(nivel);
        Morteros f;
        f.Musica(nivel);
        f.Jugador({5, 0, 0});
        f.Colocar();
        f.Seconds(1);
        const Vector3 haciaElPunto = f.PuntoApuntado() - f.mortero->rotadorFalso->position();
        // Yaw is measured from +z towards +x, hence x before z in atan2. An aim point 5 to the
        // right and 14 nearer the player gives atan2(5, -14), about 160 degrees.
        const float rumbo = Mathf::Rad2Deg * std::atan2(haciaElPunto.x, haciaElPunto.z);
        // The level maps 0, 0.5 and 1 to swings of -35, 0 and +35 degrees. DeltaAngle is needed
        // because a bearing such as 195 may be reported as -165.
        EXPECT_NEAR(Mathf::DeltaAngle(rumbo - 35 + 70 * nivel, f.Yaw()), 0, 0.5f);
    }
}

TEST(ControladorMortero, OutsideARunItNeitherAimsNorFiresUnlessTestModeIsOn) {
    for (const auto estado : {PlayerVR::enMenu, PlayerVR::muerto, PlayerVR::finDeNivel, PlayerVR::pausa})
        for (const bool modoLab : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "state " << estado << (modoLab ? " test mode" : ""));
            Morteros f;
            f.player->modoLab = modoLab;
            f.player->CambiarEstado(estado);
            // The aim point lands at z = 12, about 9 from the mortar and so within reach. Silence
            // can then only come from the player's state.
            f.Jugador({4, 0, 6});
            f.Colocar();
            // Clears any turn made on placement. The aim bearing is about 153 degrees and the
            // swing at most 35, so a barrel that does aim ends far from zero and clears the 1
            // degree threshold easily.
            f.mortero->rotador->setLocalEulerAngles({0, 0, 0});
            f.Seguir(2 * 72);
            EXPECT_EQ(std::fabs(Mathf::DeltaAngle(0, f.Yaw())) > 1, modoLab);
            EXPECT_EQ(f.lanzados > 0, modoLab);
        }
}

TEST(ControladorMortero, OnceThePlayerIsPastItTheBarrelKeepsItsBearingButShellsStillFly) {
    Morteros f;
    f.Jugador({4, 0, 6});
    f.Colocar();
    f.Seguir(static_cast<int>(1.5 * 72));
    const float rumbo = f.Yaw();
    const int antes = f.lanzados;
    ASSERT_GT(antes, 0);
    // Past the mortar's z, with the aim point still in reach.
    f.Jugador({-3, 0, 20.5f});
    f.Seguir(3 * 72);
    // Exact equality is meant: the barrel must not be touched at all, not merely stay close.
    EXPECT_EQ(f.Yaw(), rumbo);
    EXPECT_GE(f.lanzados - antes, 2);
}

TEST(ControladorMortero, AShellFromTheFloorFliesAndLandsNearTheAimPointOrAboutElevenOutBeyondThat) {
    struct Caso {
        Vector3 jugador;  // the root; the aim point is 6 beyond it
        bool enElPunto;   // within reach of its launch strength: it lands on the aim point
    };
    // The flat distances from mortar to aim point are about 3, 6.3, 10.8 and 17. The first three
    // lie under 11, where strength grows with distance; the last is in the flat part, so its shell
    // falls short.
    const Caso casos[] = {{{0, 0, 11}, true}, {{2, 0, 8}, true}, {{-4, 0, 4}, true}, {{0, 0, -3}, false}};
    for (const Caso c : casos) {
        SCOPED_TRACE(::testing::Message() << c.jugador.x << ", " << c.jugador.z);
        Morteros f;
        // Middle level means zero swing, so the barrel points straight at the aim point and
        // landings can be compared with it.
        f.Musica(0.5f);
        f.Jugador(c.jugador);
        f.Colocar();
        // Several shells, so copies of the pool fly again after their first burst.
        const std::vector<Vector3> caidas = f.Seguir(8 * 72);
        ASSERT_GE(caidas.size(), 4u);
        const Vector3 punto = f.PuntoApuntado();
        const Vector3 mortero = f.go->transform().position();
        for (const Vector3& caida : caidas) {
            // On the floor.
            EXPECT_LT(caida.y, MortarModel::kRadioProyectil + 0.1f);
            const Vector3 plano(caida.x - punto.x, 0, caida.z - punto.z);
            if (c.enElPunto) {
                EXPECT_LT(glm::length(plano), 0.3f) << caida.x << ", " << caida.z;
            } else {
                const float fuera = glm::length(Vector3(caida.x - mortero.x, 0, caida.z - mortero.z));
                // Measured from the mortar, not the aim point: 11 is as far as the capped strength
                // carries, here 6 short of the target.
                EXPECT_NEAR(fuera, 11, 0.5f);
                // Along the line to the aim point.
                const Vector3 haciaElPunto = glm::normalize(Vector3(punto.x - mortero.x, 0, punto.z - mortero.z));
                // A dot product of 0.99 allows roughly 8 degrees off the line.
                EXPECT_GT(glm::dot(glm::normalize(Vector3(caida.x - mortero.x, 0, caida.z - mortero.z)), haciaElPunto),
                          0.99f);
            }
        }
    }
}

TEST(ControladorMortero, OnASideWallItAimsDownIntoTheCorridorAndLandsItsShellsInTheLanesTowardsThePlayer) {
    struct Caso {
        const char* lado;
        Vector3 local, euler, jugador;
    };
    for (const Caso c : {Caso{"right", {9.3f, 10, 0}, {90, 0, 90}, {-2, 0, 5}},
                         Caso{"left", {-9.3f, 12, 3}, {-90, 0, -90}, {2, 0, 10}},
                         Caso{"right, low, player under it", {9.3f, 7.5f, -4}, {90, 0, 90}, {7, 0, 3}}}) {
        SCOPED_TRACE(c.lado);
        Morteros f;
        f.Musica(0.5f);
        f.Jugador(c.jugador);
        f.Colocar(c.local, c.euler);
        // The base's back against the wall (its inner face at 10 from the middle).
        float fondo = 0;
        // Finds how far the base reaches towards its own wall. On the left wall the sign is
        // flipped, so both sides are compared with the same positive 10.
        for (auto* r : f.mortero->baseMortero->GetComponentsInChildren<platform::MeshRenderer>())
            fondo = std::max(fondo, c.local.x > 0 ? r->bounds().max().x : -r->bounds().min().x);
        EXPECT_NEAR(fondo, 10, 0.05f);
        const std::vector<Vector3> caidas = f.Seguir(5 * 72);
        ASSERT_GE(caidas.size(), 2u);
        const Vector3 mortero = f.go->transform().position();
        const Vector3 punto = f.PuntoApuntado();
        // The barrel leans into the corridor and down, towards the aim point.
        const Vector3 canon = f.mortero->puntoDisparo->forward();
        // Opposite signs mean the barrel points away from the wall it hangs on, whichever side
        // that is.
        EXPECT_LT(canon.x * c.local.x, 0);
        EXPECT_LT(canon.y, -0.3f);
        // A loose bound, about 53 degrees, because the barrel is set for a lob and need not point
        // straight at the target.
        EXPECT_GT(glm::dot(canon, glm::normalize(punto - mortero)), 0.6f);
        for (const Vector3& caida : caidas) {
            EXPECT_LT(caida.y, MortarModel::kRadioProyectil + 0.1f);
            EXPECT_LT(std::fabs(caida.x), 8);
            // Taking the larger and smaller z keeps the bounds right whichever of mortar and aim
            // point lies further on, with half a unit to spare.
            EXPECT_LE(caida.z, std::max(mortero.z, punto.z) + 0.5f);
            EXPECT_GE(caida.z, std::min(mortero.z, punto.z) - 0.5f);
        }
    }
}

TEST(ControladorMortero, OneHitScoresFlingsThePiecesAndItComesBackWholeAndSwitchedOff) {
    struct Caso {
        ManagerCalidad::Calidad calidad;
        double segundosHastaRestaurar;
    };
    for (const Caso c : {Caso{ManagerCalidad::alta, 3}, Caso{ManagerCalidad::muyBaja, 2}}) {
        SCOPED_TRACE(c.calidad);
        Morteros f;
        f.calidad->calidad = c.calidad;
        // Puts the aim point 34 units from the mortar, out of reach, so no shell interferes with
        // the explosion.
        f.Jugador({0, 0, -20});
        f.Colocar();
        f.Frames(2);
        f.mortero->Explotar({0, 0, 1});
        EXPECT_TRUE(f.mortero->muerto);
        EXPECT_FALSE(f.mortero->morteroSinRomper->activeSelf());
        EXPECT_TRUE(f.mortero->explosion->activeSelf());
        EXPECT_FALSE(f.go->GetComponent<platform::Collider>()->enabled());
        EXPECT_EQ(f.puntos->dronesDestruidos, 1);
        f.Frames(5);
        for (const auto& pieza : f.mortero->partesRotas) {
            // On the lowest quality the loose pieces are not shown at all, and the restore comes
            // after 2 seconds instead of 3.
            const bool vuela = c.calidad != ManagerCalidad::muyBaja;
            EXPECT_EQ(pieza->gameObject().activeSelf(), vuela);
            if (vuela) {
                EXPECT_FALSE(pieza->isKinematic);
                EXPECT_GT(pieza->velocity().z, 1);
            }
        }
        // It does not listen to the player's restore event.
        f.player->eventoRestaurar.Invoke();
        EXPECT_TRUE(f.mortero->muerto);
        // The 5 frames already run add about 0.07 s, so on high quality this stops near 2.97 s,
        // just before the restore, and the next 0.2 s carries it past.
        f.Seconds(c.segundosHastaRestaurar - 0.1);
        EXPECT_TRUE(f.mortero->muerto);
        f.Seconds(0.2);
        EXPECT_FALSE(f.mortero->muerto);
        EXPECT_FALSE(f.go->activeSelf());
        EXPECT_TRUE(f.mortero->morteroSinRomper->activeSelf());
        EXPECT_FALSE(f.mortero->explosion->activeSelf());
        EXPECT_TRUE(f.go->GetComponent<platform::Collider>()->enabled());
        for (const auto& pieza : f.mortero->partesRotas) {
            EXPECT_FALSE(pieza->gameObject().activeSelf());
            // Each piece must be back at its origin, still and hidden, or the next explosion would
            // start from scattered parts.
            EXPECT_TRUE(pieza->isKinematic);
            EXPECT_EQ(pieza->transform().localPosition(), Vector3(0, 0, 0));
            EXPECT_EQ(pieza->transform().localScale(), Vector3(1, 1, 1));
        }
    }
}

TEST(ControladorMortero, SwitchedOffMidExplosionItMendsItselfWhenNextSwitchedOn) {
    Morteros f;
    f.Jugador({0, 0, -20});
    f.Colocar();
    f.Frames(2);
    f.mortero->Explotar({0, 0, 1});
    f.Frames(10);
    // Switching off interrupts the pending restore, so the next switch-on has to finish it.
    f.go->SetActive(false);
    f.go->SetActive(true);
    // Outside test mode the restore takes it out of this placement too.
    EXPECT_FALSE(f.mortero->muerto);
    EXPECT_FALSE(f.go->activeSelf());
    // In test mode the same repair must leave the mortar on, so that it can go on being used where
    // it stands.
    f.player->modoLab = true;
    f.go->SetActive(true);
    f.mortero->Explotar({0, 0, 1});
    f.go->SetActive(false);
    f.go->SetActive(true);
    EXPECT_FALSE(f.mortero->muerto);
    EXPECT_TRUE(f.go->activeSelf());
}

TEST(ControladorMortero, AShellKillsThePlayerItFallsOn) {
    Morteros f;
    f.player->inmortal = false;
    f.Musica(0.5f);
    f.Jugador({0, 0, 6});
    f.Colocar();
    // Steps one frame at a time to stop on the launch itself, while the shell is still rising and
    // the player can be moved under it.
    for (int i = 0; i < 3 * 72 && f.lanzados == 0; ++i) f.Seguir(1);
    ASSERT_EQ(f.lanzados, 1);
    GameObject* shell = f.enVuelo.front();
    // The player steps under its fall: onto the aim point.
    f.Jugador({0, 0, 12});
    ASSERT_GE(f.Until([&] { return f.player->estadoActual == PlayerVR::muerto; }, 3 * 72), 0);
    const auto* c = shell->GetComponent<ControladorDisparoDron>();
    EXPECT_EQ(shell->name, "ProyectilMortero");
    EXPECT_TRUE(c->explotado());
    EXPECT_TRUE(c->m_renderer->enabled());
    // The burst happens above the floor, on the player's body, and not after a landing at their
    // feet.
    EXPECT_GT(shell->transform().position().y, 0.5f);
}

TEST(ControladorMortero, TheSegmentsPooledMortarsAreRealMortarsWithTheirShieldAndOneShellTemplate) {
    platform::World world;
    world.BeginBuild();
    CapasDelJuego::Configurar();
    world.CreateGameObject("Player").AddComponent<PlayerVR>();
    auto& tramo = world.CreateGameObject("Tramo").AddComponent<Tramo>();
    SegmentTemplate::Build(tramo, SceneMaterials::Create(), ModuleMaterials::Create());
    world.EndBuild();
    // The segment is measured only after the build has closed, and then reset before its mortars
    // are inspected.
    tramo.calcularTramos();
    tramo.ReiniciarTramo();
    const GameObject& plantilla = MortarModel::Proyectil();
    EXPECT_EQ(plantilla.name, "ProyectilMortero");
    EXPECT_EQ(plantilla.transform().parent(), &world.TemplatesRoot());
    EXPECT_GE(platform::PrefabPool::Current().Size(plantilla), MortarModel::kCopiasProyectil);
    const auto* cuerpo = plantilla.GetComponent<platform::Rigidbody>();
    ASSERT_NE(cuerpo, nullptr);
    // The template itself stays kinematic so it does not fall; gravity is already set for the
    // copies that fly.
    EXPECT_TRUE(cuerpo->isKinematic);
    EXPECT_TRUE(cuerpo->useGravity);
    EXPECT_TRUE(plantilla.GetComponent<platform::Collider>()->isTrigger);
    ASSERT_EQ(tramo.morteros.size(), static_cast<std::size_t>(SegmentTemplate::kMorterosPorTramo));
    for (const auto& go : tramo.morteros) {
        auto* m = go->GetComponent<ControladorMortero>();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(go->tag, "enemigo");
        EXPECT_EQ(m->disparoPrefab.get(), &plantilla);
        ASSERT_TRUE(m->escudo);
        EXPECT_EQ(m->escudo->tag, "escudo");
        // On the floor, a shot from ahead at the dome meets the mortar and one at the base rings on the plate.
        go->transform().setPosition({0, 0.5f, 30});
        go->SetActive(true);
        platform::Physics::SyncTransforms();
        const Vector3 ojo{0, 1.7f, 14};
        platform::RaycastHit hit;
        ASSERT_TRUE(platform::Physics::Raycast(ojo, glm::normalize(Vector3(0, 0.75f, 30) - ojo), 40, hit));
        EXPECT_EQ(hit.collider->gameObject().GetComponent<ControladorMortero>(), m);
        ASSERT_TRUE(platform::Physics::Raycast(ojo, glm::normalize(Vector3(0, 0.2f, 30) - ojo), 40, hit));
        EXPECT_EQ(&hit.collider->gameObject(), m->escudo.get());
        go->SetActive(false);
    }
}

}  // namespace
