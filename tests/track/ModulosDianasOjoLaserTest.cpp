/*
 * Drives the target, eye and laser modules and checks their reach, their lethality and the way
 * left for the player. The fixture feeds the mechanisms from one band whose level the test pins,
 * so a test can hold targets at rest with 0 and push them out with 1. For eyes and lasers the
 * controllers are disabled and the moving part is placed by hand at the ends of its travel. A last
 * test, outside the fixture, plays rendered music through freshly built targets and lasers and
 * measures how often they move.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <memory>
#include <vector>

#include "content/CapasDelJuego.h"
#include "content/LaserModel.h"
#include "content/ModuleMaterials.h"
#include "content/MusicScenery.h"
#include "content/SceneMaterials.h"
#include "content/SegmentTemplate.h"
#include "content/Soundtrack.h"
#include "content/TargetModel.h"
#include "enemies/ControladorLaser.h"
#include "enemies/ControladorOjoAsesino.h"
#include "enemies/DisparadorTargets.h"
#include "flow/PlayerVR.h"
#include "mechanisms/ValoresDeMusicaParaObjetos.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/BandLevel.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Physics.h"
#include "score/Puntos.h"
#include "track/Obstaculo.h"
#include "track/ObstaculosConTarget.h"
#include "track/Tramo.h"
#include "support/Travesia.h"

using namespace game;
using platform::GameObject;
using platform::Vector3;
using T = Obstaculo::TipoTramo;

namespace {

constexpr double kFrame = 1.0 / 72;

// Looks up the layer pair only and says nothing about position. The matrix answers whether the
// pair is ignored, hence the negation. The answer depends on `CapasDelJuego::Configurar` having
// run, which `SetUp` does before building the segment.
bool TocaAlJugador(const platform::Collider& c) {
    return !platform::Physics::GetIgnoreLayerCollision(c.gameObject().layer, platform::Layers::NameToLayer("Player"));
}

// The shipped segment template at the origin with the player's head at its start, the score, and the music with
// one band whose level the test sets.
class Modulos : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Random::InitState(5);
        world.BeginBuild();
        CapasDelJuego::Configurar();
        GameObject& p = world.CreateGameObject("Player");
        player = &p.AddComponent<PlayerVR>();
        player->setEnabled(false);
        player->cabeza = &world.CreateGameObject("Cabeza", &p.transform()).transform();
        // The near end of the segment, which reaches from z -10 to 10, so lower z is the side the
        // player comes from.
        player->cabeza->setPosition({0, 1.7f, -10});
        world.CreateGameObject("Puntos").AddComponent<Puntos>().setEnabled(false);
        GameObject& musica = world.CreateGameObject("Musica");
        musica.AddComponent<platform::BandLevel>().SetOverride(0);
        auto& valores = musica.AddComponent<ValoresDeMusicaParaObjetos>();
        banda = &musica.AddComponent<platform::BandLevel>();
        banda->SetOverride(0);
        // The only entry in the list, so whatever takes its band from here follows `banda`, and
        // one `SetOverride` moves it all.
        valores.levelsBarras.emplace_back(banda);
        tramo = &world.CreateGameObject("Tramo1").AddComponent<Tramo>();
        SegmentTemplate::Build(*tramo, SceneMaterials::Create(), ModuleMaterials::Create());
        world.EndBuild();
        tramo->calcularTramos();
        tramo->ReiniciarTramo();
    }
    std::vector<Obstaculo*> DeTipo(int tipo) const {
        std::vector<Obstaculo*> out;
        for (const auto& o : tramo->obstaculos)
            if (o->tipoTramo == tipo) out.push_back(o);
        return out;
    }
    // Switches `o` on alone in its segment.
    void Encender(Obstaculo& o) {
        // The segment is reset and emptied before the module goes on, so the module starts with no
        // enemies around it. Callers switch it off again after their checks, or the next design
        // would share the segment with it.
        tramo->ReiniciarTramo();
        tramo->eliminarTodosLosEnemigos();
        o.gameObject().SetActive(true);
    }
    void Segundos(double s) {
        // Adding a half before truncating rounds to the nearest frame: 2 seconds are 144 frames
        // even if the division comes out as 143.9999.
        for (int i = 0, n = static_cast<int>(s / kFrame + 0.5); i < n; ++i) world.Step(kFrame);
    }
    // The solid colliders of a module that are its own obstacles, not its targets.
    static std::vector<platform::Collider*> Solidos(Obstaculo& o) {
        std::vector<platform::Collider*> todos, out;
        o.gameObject().GetComponentsInChildren(todos);
        // Target colliders are left out by looking for a `DisparadorTargets` up the hierarchy.
        // Without this, a target's path would be tested against the target itself.
        for (auto* c : todos)
            if (!c->isTrigger && !c->gameObject().GetComponentInParent<DisparadorTargets>()) out.push_back(c);
        return out;
    }

    // Declared first and so destroyed last; the pointers below refer to objects created in it and
    // own nothing.
    platform::World world;
    PlayerVR* player = nullptr;
    platform::BandLevel* banda = nullptr;
    Tramo* tramo = nullptr;
};

// Tests a point against the box grown by `margen` on each side, edges included. With a margin of
// 0.1, a box from 1 to 2 on an axis accepts 0.9 to 2.1.
bool Dentro(const Vector3& p, const platform::Collider::Bounds& b, float margen) {
    for (int k = 0; k < 3; ++k)
        if (p[k] < b.min()[k] - margen || p[k] > b.max()[k] + margen) return false;
    return true;
}

TEST_F(Modulos, EveryTargetDesignStartsItsTargetsAboveThePlayersReachAndPopsThemOutClearOfItsWalls) {
    for (int tipo : {T::Dianas, T::PuertasDianas}) {
        const auto disenos = DeTipo(tipo);
        EXPECT_GE(disenos.size(), 2u) << Obstaculo::NombreTipo(tipo);
        for (Obstaculo* o : disenos) {
            SCOPED_TRACE(o->gameObject().name);
            Encender(*o);
            // Set back to 0 for each design, because the previous pass left the band at 1 and the
            // resting positions must be read with the targets in.
            banda->SetOverride(0);
            Segundos(2);  // each starts within a second and opens in half a second
            const auto* starter = o->GetComponent<ObstaculosConTarget>();
            // A fatal check, since the pointer is used on the next line.
            ASSERT_NE(starter, nullptr);
            EXPECT_GE(starter->targets.size(), 3u);
            std::vector<Vector3> reposo;
            for (const auto& t : starter->targets) {
                auto* d = t->gameObject().GetComponent<DisparadorTargets>();
                ASSERT_NE(d, nullptr);
                EXPECT_TRUE(t->gameObject().activeInHierarchy());
                // The housing is the parent of the target's own transform. Its open state shows
                // that the opening is over before the resting position is taken.
                const auto* housing = t->parent()->gameObject().GetComponent<platform::Animator>();
                EXPECT_TRUE(housing->GetCurrentAnimatorStateInfo().IsName("Abierta"));
                // The hit dispatch finds the target on the parent of the collider it struck.
                ASSERT_EQ(d->target(), t->GetChild(0));
                const auto* disco = d->target()->gameObject().GetComponent<platform::Collider>();
                ASSERT_NE(disco, nullptr);
                EXPECT_EQ(disco->gameObject().tag, "targetBonus");
                EXPECT_FALSE(disco->isTrigger);
                // The disc is solid, yet its layer ignores the player, so it can be struck without
                // being an obstacle.
                EXPECT_FALSE(TocaAlJugador(*disco));
                // Over the player's volume and the autopilot's casts, and inside the corridor.
                EXPECT_GT(disco->bounds().min().y, 1.95f);
                EXPECT_LE(std::fabs(disco->bounds().center.x), 10);
                // World position at rest, stored in the order of `starter->targets`; the loop
                // below pairs both by index.
                reposo.push_back(d->target()->position());
            }
            // A full level sends the targets out, and two seconds give them time to arrive before
            // they are measured.
            banda->SetOverride(1);
            Segundos(2);
            const auto solidos = Solidos(*o);
            for (std::size_t i = 0; i < reposo.size(); ++i) {
                const Vector3 fuera = starter->targets[i]->GetChild(0)->position();
                // The distance travelled must be 4.219 units, to within a thousandth; the next two
                // checks require it to be level and towards lower z.
                EXPECT_NEAR(glm::length(fuera - reposo[i]), 4.43f - 0.211f, 1e-3f);
                EXPECT_NEAR(fuera.y, reposo[i].y, 1e-4f);
                EXPECT_LT(fuera.z, reposo[i].z);  // towards the oncoming player
                // Samples eleven points from rest to fully out, about 0.42 apart; k = 5 is
                // halfway. Each must stay 0.1 clear of the bounds of the module's solids.
                for (int k = 0; k <= 10; ++k) {
                    const Vector3 p = reposo[i] + (fuera - reposo[i]) * (static_cast<float>(k) / 10);
                    for (const auto* c : solidos) EXPECT_FALSE(Dentro(p, c->bounds(), 0.1f)) << c->gameObject().name;
                }
            }
            o->gameObject().SetActive(false);
        }
    }
}

TEST_F(Modulos, EveryEyeDesignHangsALethalEyeInTheLanesThatThePlayerCanPassAtBothEndsOfItsFloat) {
    const auto disenos = DeTipo(T::OjoGigante);
    EXPECT_GE(disenos.size(), 2u);
    for (Obstaculo* o : disenos) {
        SCOPED_TRACE(o->gameObject().name);
        Encender(*o);
        const auto ojos = o->gameObject().GetComponentsInChildren<ControladorOjoAsesino>();
        // Fatal, because the first element is taken straight after.
        ASSERT_EQ(ojos.size(), 1u);
        ControladorOjoAsesino& ojo = *ojos.front();
        // With the controller off, the eye stays at the height set below.
        ojo.setEnabled(false);
        const auto* esfera = ojo.GetComponent<platform::Collider>();
        ASSERT_NE(esfera, nullptr);
        EXPECT_FALSE(esfera->isTrigger);
        EXPECT_TRUE(TocaAlJugador(*esfera));
        for (float y : {ControladorOjoAsesino::kAlturaMinima, ControladorOjoAsesino::kAlturaMaxima}) {
            SCOPED_TRACE(y);
            // Only the height changes; the x and z that the design gave the eye are kept.
            Vector3 p = ojo.transform().localPosition();
            p.y = y;
            ojo.transform().setLocalPosition(p);
            // The transform was moved by hand with no world step in between, so physics must be
            // brought up to date before bounds and casts are read.
            platform::Physics::SyncTransforms();
            const auto b = esfera->bounds();
            // A player in the lane under it is touched at mid-body; it is deep enough to be met at speed.
            EXPECT_LT(std::fabs(b.center.x), 8);
            // The probe covers y 0.85 to 1.45, around the middle of the 0.4 to 1.9 range that the
            // laser test uses. An eye floating above that would not be met.
            EXPECT_TRUE(platform::Physics::CheckSphere({b.center.x, 1.15f, b.center.z}, 0.3f));
            EXPECT_GE(b.max().z - b.min().z, 1);
            EXPECT_TRUE(game::testing::SeCruzaElTramo());
        }
        o->gameObject().SetActive(false);
    }
}

TEST_F(Modulos, EveryLaserDesignSweepsLethalBeamsAcrossItsLanesAndCanBePassedWithEachBeamAtEitherEnd) {
    const auto disenos = DeTipo(T::Laser);
    EXPECT_GE(disenos.size(), 2u);
    for (Obstaculo* o : disenos) {
        SCOPED_TRACE(o->gameObject().name);
        Encender(*o);
        const auto lasers = o->gameObject().GetComponentsInChildren<ControladorLaser>();
        ASSERT_GE(lasers.size(), 1u);
        // Collected here for the combinations tried after each beam has been checked alone.
        std::vector<platform::Transform*> haces;
        for (ControladorLaser* l : lasers) {
            // Keeps the beam where the test puts it, whatever the music level.
            l->setEnabled(false);
            platform::Transform* haz = l->transform().GetChild(0);
            haces.push_back(haz);
            const auto* c = haz->gameObject().GetComponent<platform::Collider>();
            ASSERT_NE(c, nullptr);
            EXPECT_FALSE(c->isTrigger);
            EXPECT_TRUE(TocaAlJugador(*c));
            float extremos[2];
            // Side 0 is the left end of the sweep and side 1 the right one.
            for (int lado = 0; lado < 2; ++lado) {
                Vector3 p = haz->localPosition();
                p.x = lado == 0 ? ControladorLaser::xIzquierda : ControladorLaser::xDerecha;
                haz->setLocalPosition(p);
                platform::Physics::SyncTransforms();
                const auto b = c->bounds();
                EXPECT_GE(b.max().z - b.min().z, 1);
                // Together with the next check this makes the beam span the player's height, so it
                // can be passed neither under nor over.
                EXPECT_LE(b.min().y, 0.4f);
                EXPECT_GE(b.max().y, 1.9f);
                // Centre plus half width is the outer edge: a centre at 7 with half width 0.5
                // reaches 7.5, inside the corridor.
                EXPECT_LE(std::fabs(b.center.x) + b.extents.x, 10);
                extremos[lado] = b.center.x;
            }
            // The difference is signed and in world units, so a laser turned round, with its right
            // end at the lower x, would fail as well.
            EXPECT_GE(extremos[1] - extremos[0], 4) << "the sweep crosses several lanes";
        }
        // Every way the beams may rest.
        for (unsigned lados = 0; lados < (1u << haces.size()); ++lados) {
            SCOPED_TRACE(lados);
            for (std::size_t i = 0; i < haces.size(); ++i) {
                Vector3 p = haces[i]->localPosition();
                p.x = (lados >> i) & 1 ? ControladorLaser::xDerecha : ControladorLaser::xIzquierda;
                haces[i]->setLocalPosition(p);
            }
            EXPECT_TRUE(game::testing::SeCruzaElTramo());
        }
        o->gameObject().SetActive(false);
    }
}

// The real targets and lasers, one of each on every band of the real music of a few levels, the player standing
// near them. Measured after the bands' automatic gain has settled.
TEST(ModulosConMusica, OnTheRealSoundtrackTargetsPopOutOftenAndLasersSweepNowAndThen) {
    // These totals run over all levels and bands; they are turned into means only after the last
    // level.
    double fuera = 0, lejos = 0;
    int cruces = 0, muestras = 0;
    double lejosMaximo = 0;
    for (int nivel : {2, 9, 16, 24}) {
        SCOPED_TRACE(nivel);
        // A new world for each level, so no music, gain or position carries over from the previous
        // one.
        platform::World world;
        platform::Random::InitState(static_cast<std::uint64_t>(nivel));
        auto& player = world.CreateGameObject("Player").AddComponent<PlayerVR>();
        player.setEnabled(false);
        player.cabeza = &world.CreateGameObject("Cabeza").transform();
        GameObject& fuente = world.CreateGameObject("Musica");
        auto& musica = fuente.AddComponent<platform::AudioSource>();
        musica.clip = Soundtrack::RenderLevelExcerpt(nivel, 30, 65);
        MusicScenery::BuildMusicLevels(musica);
        musica.Play();
        // Read after the music levels have been built, since it goes through the static instance;
        // the reference is used only within this level's world.
        const auto& bandas = ValoresDeMusicaParaObjetos::instance->levelsBarras;
        GameObject& modulo = world.CreateGameObject("Modulo");
        const ModuleMaterials m = ModuleMaterials::Create();
        const SceneMaterials e = SceneMaterials::Create();
        std::vector<DisparadorTargets*> dianas;
        std::vector<ControladorLaser*> lasers;
        for (std::size_t b = 0; b < bandas.size(); ++b) {
            // Two units apart, starting at the left: band 0 stands at -8 and band 3 at -2.
            const float x = -8 + 2.0f * static_cast<float>(b);
            dianas.push_back(&TargetModel::Build(modulo, "Diana", {x, 4, 20}, 180, m, e));
            lasers.push_back(&LaserModel::Build(modulo, "Laser", x, 10, 2, 4, m, e));
        }
        // One frame runs before the bands are assigned, so nothing the components do in that frame
        // can replace the assignment.
        world.Step(kFrame);
        for (std::size_t b = 0; b < bandas.size(); ++b) {
            dianas[b]->levelAEvaluar = bandas[b];
            lasers[b]->levelAEvaluar = bandas[b];
        }
        std::vector<int> framesFuera(bandas.size()), framesLejos(bandas.size());
        // A laser is armed when it may count its next crossing; each starts armed.
        std::vector<bool> armado(bandas.size(), true);
        // 60 seconds are 4320 counted frames; the loop adds 360 before them for the gain to
        // settle.
        const int n = 60 * 72;
        for (int f = 0; f < 5 * 72 + n; ++f) {
            world.Step(kFrame);
            if (f < 5 * 72) continue;
            for (std::size_t b = 0; b < bandas.size(); ++b) {
                framesFuera[b] += dianas[b]->target()->localPosition().z > 1;
                const ControladorLaser& l = *lasers[b];
                // Progress along the sweep, 0 at its start and 1 at its end. The signs cancel, so
                // direction does not matter: from 4 to -4, an x of 2 gives -2 / -8 = 0.25.
                const float recorrido = (l.tLaser->localPosition().x - l.xInicial()) / (l.xFinal() - l.xInicial());
                framesLejos[b] += recorrido > 0.5f;
                // Counts once past 0.9 and not again until the beam is back under 0.1. A beam
                // wavering between 0.85 and 0.95 is one crossing.
                if (armado[b] && recorrido > 0.9f) {
                    ++cruces;
                    armado[b] = false;
                }
                if (recorrido < 0.1f) armado[b] = true;
            }
        }
        for (std::size_t b = 0; b < bandas.size(); ++b) {
            // Frames become a share of the counted time: 2160 frames out are 0.5.
            fuera += static_cast<double>(framesFuera[b]) / n;
            lejos += static_cast<double>(framesLejos[b]) / n;
            lejosMaximo = std::max(lejosMaximo, static_cast<double>(framesLejos[b]) / n);
            ++muestras;
        }
    }
    fuera /= muestras;
    lejos /= muestras;
    std::cout << "targets out " << fuera << " of the time; lasers past halfway " << lejos << " (at most "
              << lejosMaximo << "), " << cruces << " full crossings\n";
    EXPECT_GT(fuera, 0.4);
    // The mean is bounded on both sides: too low and the lasers hardly move, too high and they
    // stay across. The maximum below keeps a single laser from hiding in the mean.
    EXPECT_GT(lejos, 0.02);
    EXPECT_LT(lejos, 0.25);
    EXPECT_LT(lejosMaximo, 0.6);
    EXPECT_GE(cruces, 8);
}

}  // namespace
