/*
 * Checks the worm modules in three steps: how each worm is wired, on which levels its kind may
 * appear, and how it behaves while the player runs past. The fixture holds the music at a fixed
 * level and puts the player in the playing state, so the worms act when the world is stepped. In
 * the run, the player is moved by hand each frame before the step, and the worms are then compared
 * with the positions recorded at rest. Switching a module off and on must bring those positions
 * back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "content/CapasDelJuego.h"
#include "content/ModuleMaterials.h"
#include "content/SceneMaterials.h"
#include "content/SegmentTemplate.h"
#include "enemies/ControladorDisparoGusano.h"
#include "enemies/ControladorGusano.h"
#include "enemies/GuiaGusano.h"
#include "flow/PlayerVR.h"
#include "mechanisms/ValoresDeMusicaParaObjetos.h"
#include "platform/audio/BandLevel.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "score/Puntos.h"
#include "track/Obstaculo.h"
#include "track/Tramo.h"
#include "support/JugadorDePrueba.h"
#include "support/MusicaDePrueba.h"
#include "support/Travesia.h"

using namespace game;
using platform::GameObject;
using platform::Transform;
using platform::Vector3;
using T = Obstaculo::TipoTramo;

namespace {

constexpr double kFrame = 1.0 / 72;
constexpr int kBandas = 8;

// Covers all four worm kinds, including the headed boxes that no level offers, so the run below
// tests those designs too.
bool EsDeGusanos(int tipo) {
    return tipo == T::GusanosBolasSimple || tipo == T::GusanosCuadrosSimple || tipo == T::GusanosBolasCabeza ||
           tipo == T::GusanosCuadrosCabeza;
}

// The shipped segment template at the origin, a player whose head runs down the corridor, and the music held at
// a middling level on the main source and its eight bands.
class ModulosGusanos : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Random::InitState(11);
        world.BeginBuild();
        CapasDelJuego::Configurar();
        player = &game::testing::JugadorDePrueba(world);
        puntos = &world.CreateGameObject("Puntos").AddComponent<Puntos>();
        game::testing::MusicaDePrueba sonido(world, kBandas);
        sonido.Nivel(0.45f, 0.5f);
        musica = sonido.valores;
        tramo = &world.CreateGameObject("Tramo1").AddComponent<Tramo>();
        SegmentTemplate::Build(*tramo, SceneMaterials::Create(), ModuleMaterials::Create());
        world.EndBuild();
        tramo->calcularTramos();
        tramo->ReiniciarTramo();
        // Comes last, once the segment has been built, sorted and reset.
        player->CambiarEstado(PlayerVR::jugando);
    }

    std::vector<Obstaculo*> Disenos(int tipo) const {
        std::vector<Obstaculo*> out;
        for (const auto& o : tramo->obstaculos)
            if (o && o->tipoTramo == tipo) out.push_back(o.get());
        return out;
    }
    // Passing `true` also finds worms in modules that are switched off; the wiring test reads
    // designs without switching them on.
    static std::vector<ControladorGusano*> Gusanos(const Obstaculo& o) {
        return o.gameObject().GetComponentsInChildren<ControladorGusano>(true);
    }
    // Only the module under test stands in the segment.
    void Encender(Obstaculo& o) {
        // The loop switches off `o` as well, so the module is always activated anew and each lane
        // starts from its burrow.
        for (const auto& otro : tramo->obstaculos) otro->gameObject().SetActive(false);
        o.gameObject().SetActive(true);
    }
    // Moves the player's root along the floor at y 0.
    void Correr(float x, float z) { player->transform().setPosition({x, 0, z}); }

    platform::World world;
    PlayerVR* player = nullptr;
    Puntos* puntos = nullptr;
    ValoresDeMusicaParaObjetos* musica = nullptr;
    Tramo* tramo = nullptr;
};

TEST_F(ModulosGusanos, EveryWormKindHasTwoDesignsOfWiredWormsStandingInTheirBurrows) {
    for (int tipo : {T::GusanosBolasSimple, T::GusanosCuadrosSimple, T::GusanosBolasCabeza, T::GusanosCuadrosCabeza}) {
        // Shape and head are separate traits, and the four kinds are their combinations; the
        // checks below use one or the other.
        const bool cuadros = tipo == T::GusanosCuadrosSimple || tipo == T::GusanosCuadrosCabeza;
        const bool cabeza = tipo == T::GusanosBolasCabeza || tipo == T::GusanosCuadrosCabeza;
        const auto disenos = Disenos(tipo);
        EXPECT_GE(disenos.size(), 2u) << Obstaculo::NombreTipo(tipo);
        for (Obstaculo* o : disenos) {
            SCOPED_TRACE(o->gameObject().name);
            EXPECT_TRUE(o->sueloObligatorio);  // the bodies go down through an opaque floor
            const auto gusanos = Gusanos(*o);
            EXPECT_FALSE(gusanos.empty());
            for (ControladorGusano* g : gusanos) {
                const Transform& raiz = g->transform();
                EXPECT_EQ(raiz.parent()->gameObject().name, "Madriguera");
                const std::size_t n = g->partes.size();
                // Fatal, because the first part is dereferenced below.
                ASSERT_GE(n, 2u);
                // A worm has no more parts than the fixture has bands.
                EXPECT_LE(n, static_cast<std::size_t>(kBandas));
                // One piece fewer than parts: a worm of five parts carries four.
                ASSERT_EQ(g->disparos.size(), n - 1);
                for (const auto& parte : g->partes) {
                    ASSERT_TRUE(parte);
                    EXPECT_TRUE(parte->IsChildOf(raiz));
                    // The parts are siblings under one parent, not chained to each other, so
                    // moving one does not drag the next.
                    EXPECT_EQ(parte->parent(), g->partes.front()->parent());
                    const auto* volumen = parte->gameObject().GetComponent<platform::Collider>();
                    ASSERT_TRUE(volumen);
                    EXPECT_FALSE(volumen->isTrigger);
                    // Works both ways: box worms need a box collider, and ball worms must not have
                    // one.
                    EXPECT_EQ(parte->gameObject().GetComponent<platform::BoxCollider>() != nullptr, cuadros);
                    EXPECT_FALSE(platform::Physics::GetIgnoreLayerCollision(
                        parte->gameObject().layer, platform::Layers::NameToLayer("Player")));
                }
                // The eye is looked for on the first part, which is the head; headless kinds must
                // lack it.
                EXPECT_EQ(g->partes.front()->Find("OjoIzquierdo") != nullptr, cabeza);
                for (const auto& pieza : g->disparos) {
                    ASSERT_TRUE(pieza);
                    EXPECT_EQ(pieza->gameObject().name, "DisparoGusano");
                    // The pieces' home. The run test checks that they are back under this parent
                    // after a restart.
                    EXPECT_EQ(pieza->parent(), g->disparosPadre.get());
                    EXPECT_TRUE(pieza->IsChildOf(raiz));
                    const auto* cuerpo = pieza->gameObject().GetComponent<platform::Rigidbody>();
                    ASSERT_TRUE(cuerpo);
                    // Kinematic, so neither gravity nor contacts move a piece while it waits.
                    EXPECT_TRUE(cuerpo->isKinematic);
                    EXPECT_TRUE(pieza->gameObject().GetComponent<platform::MeshRenderer>());
                    EXPECT_TRUE(pieza->gameObject().GetComponent<ControladorDisparoGusano>());
                    const auto* volumen = pieza->gameObject().GetComponent<platform::Collider>();
                    ASSERT_TRUE(volumen);
                    EXPECT_FALSE(volumen->isTrigger);
                    EXPECT_FALSE(platform::Physics::GetIgnoreLayerCollision(
                        pieza->gameObject().layer, platform::Layers::NameToLayer("Player")));
                    // Out of sight under the floor, below anything the player could touch.
                    EXPECT_LT(pieza->position().y, -1.5f);
                }
                ASSERT_TRUE(g->puntoDisparo);
                // The muzzle hangs from the head and so follows it as the worm rises and turns.
                EXPECT_TRUE(g->puntoDisparo->IsChildOf(*g->partes.front()));
                ASSERT_TRUE(g->objetoQueSigo);
                const auto* guia = g->objetoQueSigo->gameObject().GetComponent<GuiaGusano>();
                ASSERT_TRUE(guia);
                // The link must close: the worm follows an object whose guide points back to the
                // same worm.
                EXPECT_EQ(guia->gusano.get(), g);
                EXPECT_GT(g->fuerzaDisparo, 0);
                EXPECT_GT(g->distanciaParaDisparar, 0);
            }
        }
    }
}

TEST_F(ModulosGusanos, NoLevelOffersTheHeadedBoxWormsWhileTheirLevelsIntroduceTheOtherKinds) {
    // Maps a level to the one worm kind that its exclusive list may hold.
    const std::map<int, int> introduce = {
        {3, T::GusanosBolasSimple}, {11, T::GusanosCuadrosSimple}, {13, T::GusanosBolasCabeza}};
    for (int nivel = 1; nivel <= PlayerVR::cantidadMaximaNiveles; ++nivel) {
        SCOPED_TRACE(nivel);
        player->nivelActual = nivel;
        for (bool tapan : {false, true}) {
            for (const auto& o : tramo->obstaculosPermitidoPorElNivelActual(tapan)) {
                EXPECT_NE(o->tipoTramo, T::GusanosCuadrosCabeza);
            }
        }
        const Tramo::Lista* exclusivos = tramo->dimeLosModulosExclusivosDeEsteNivel(nivel);
        if (const auto it = introduce.find(nivel); it != introduce.end()) {
            // Needed before the dereference below; on levels outside the map a null list is
            // allowed and skipped.
            ASSERT_TRUE(exclusivos);
            for (const auto& o : *exclusivos) {
                EXPECT_EQ(o->tipoTramo, it->second);
            }
        }
        if (exclusivos) {
            for (const auto& o : *exclusivos) EXPECT_NE(o->tipoTramo, T::GusanosCuadrosCabeza);
        }
    }
}

// A run at 45 units per second down each lane past every design: the worms rise facing the player, spit, keep to
// their zone and their segment, and leave a way through at every moment; switched off and on, each is back in its
// burrow with its pieces home.
TEST_F(ModulosGusanos, EveryWormDesignRisesSpitsKeepsToItsZoneAndLeavesAWayThrough) {
    for (const auto& modulo : tramo->obstaculos) {
        if (!EsDeGusanos(modulo->tipoTramo)) continue;
        Obstaculo& o = *modulo;
        // One lane near each side and one in the middle, so worms have to turn to both sides.
        for (const float carril : {-7.0f, 0.0f, 7.0f}) {
            SCOPED_TRACE(o.gameObject().name + " lane " + std::to_string(carril));
            Encender(o);
            const auto gusanos = Gusanos(o);
            // What a worm looked like before the first step: the local position of each part and
            // the world height of the head. Entries share their index with `gusanos`.
            struct Reposo {
                std::vector<Vector3> posiciones;
                float altura;
            };
            std::vector<Reposo> reposo;
            for (ControladorGusano* g : gusanos) {
                Reposo r{{}, g->partes.front()->position().y};
                for (const auto& p : g->partes) r.posiciones.push_back(p->localPosition());
                reposo.push_back(r);
            }
            std::vector<bool> miraAlJugador(gusanos.size(), false);
            std::vector<int> piezasAntes(gusanos.size(), 0);
            // Collected over the whole run, so a blocked way is reported once per lane and not at
            // each cast.
            bool cruzable = true;
            int frame = 0;
            // 45 / 72 is 0.625 units per frame, so the 65 units from -50 to 15 take 104 frames,
            // about 1.4 seconds.
            for (float z = -50; z < 15; z += 45.0f / 72, ++frame) {
                // The player moves before the step, so the worms react to where the player is in
                // this frame.
                Correr(carril, z);
                world.Step(kFrame);
                for (std::size_t w = 0; w < gusanos.size(); ++w) {
                    ControladorGusano& g = *gusanos[w];
                    const Transform& cabeza = *g.partes.front();
                    // A counter that has grown means the worm spat in this step, and only then is
                    // its aim judged. One good frame is enough.
                    if (g.disparoAcutal > piezasAntes[w]) {
                        const Vector3 haciaJugador = glm::normalize(player->cabeza->position() - cabeza.position());
                        // A dot product above 0.99 between unit vectors means the head points
                        // within about 8 degrees of the player's head.
                        miraAlJugador[w] = miraAlJugador[w] || glm::dot(cabeza.forward(), haciaJugador) > 0.99f;
                    }
                    piezasAntes[w] = g.disparoAcutal;
                    const auto& guia = *g.objetoQueSigo->gameObject().GetComponent<GuiaGusano>();
                    // In the worm's own space the limits hold wherever its burrow stands. The
                    // distance to home is horizontal; height is checked apart, both with a slack
                    // of 0.05.
                    const Vector3 local = g.transform().InverseTransformPoint(cabeza.position());
                    const Vector3 casa = guia.casa();
                    EXPECT_LE(std::hypot(local.x - casa.x, local.z - casa.z), guia.radio + 0.05f);
                    EXPECT_LE(local.y, std::max(guia.alturaMaxima, reposo[w].altura) + 0.05f);
                    for (const auto& p : g.partes) {
                        // In world space, the half length and half width of the segment around the
                        // origin.
                        EXPECT_LE(std::abs(p->position().z), 10.0f);
                        EXPECT_LE(std::abs(p->position().x), 10.0f);
                    }
                }
                // Casts on every sixth frame, 18 times in a run, which keeps the cost down while
                // the worms move little in between.
                if (frame % 6 == 0 && !game::testing::SeCruzaElTramo()) cruzable = false;
            }
            EXPECT_TRUE(cruzable);
            for (std::size_t w = 0; w < gusanos.size(); ++w) {
                SCOPED_TRACE(w);
                EXPECT_GE(gusanos[w]->disparoAcutal, 1);
                EXPECT_TRUE(miraAlJugador[w]);
                // The head must end at least one unit above its rest, so a worm that stays down
                // fails even if it spat.
                EXPECT_GT(gusanos[w]->partes.front()->position().y, reposo[w].altura + 1);
            }

            // No step follows, so the reset has to happen in the switching itself and not in a
            // later frame.
            o.gameObject().SetActive(false);
            o.gameObject().SetActive(true);
            for (std::size_t w = 0; w < gusanos.size(); ++w) {
                const ControladorGusano& g = *gusanos[w];
                EXPECT_EQ(g.disparoAcutal, 0);
                for (std::size_t i = 0; i < g.partes.size(); ++i) {
                    // Exact equality: positions must be put back, not eased towards.
                    EXPECT_EQ(g.partes[i]->localPosition(), reposo[w].posiciones[i]);
                    EXPECT_TRUE(g.ParteVisible(i));
                }
                for (const auto& pieza : g.disparos) EXPECT_EQ(pieza->parent(), g.disparosPadre.get());
            }
            o.gameObject().SetActive(false);
        }
    }
}

}  // namespace
