/*
 * Checks a target whose disc pops out of its housing with the loudness of a music band and which
 * breaks, shrinks its pieces away and comes back when shot. Diana sets up one target in front of
 * the player and puts the band level, the curve and the distance in the test's hands. The tests
 * first pin down how the disc moves and when it is held out, then the course of an explosion and
 * the ways it can be cut short. A target has two separate states here: estoyMuerto ends with the
 * explosion, while roto lasts until the player's restore event. The last test fires a real weapon
 * at a target instead of calling Explotar.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "content/ModuleMaterials.h"
#include "content/SceneMaterials.h"
#include "content/TargetModel.h"
#include "enemies/DisparadorTargets.h"
#include "enemies/DronFixture.h"
#include "mechanisms/ValoresDeMusicaParaObjetos.h"
#include "platform/anim/AnimationCurve.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/BandLevel.h"
#include "platform/core/Mathf.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "weapons/BlasterFixture.h"

using namespace game;
using game::testing::BlasterFixture;
using game::testing::DronFixture;
using platform::GameObject;
using platform::Vector3;

namespace {

// The travel runs from 0.211 to 4.43, so 0.211 + 0.44 * 4.219 = 2.0674.
constexpr float kMedio = 2.0674f;  // local z at 0.44 of the travel

// The real target, 20 units ahead of the player's head and facing it, following one band whose level the test
// sets; its curve is the identity, so the level is the pop-out amount, unless the test fixes the curve's value.
struct Diana {
    DronFixture f;
    platform::BandLevel* principal = nullptr;
    platform::BandLevel* banda = nullptr;
    GameObject* soporte = nullptr;
    DisparadorTargets* d = nullptr;
    float desfase = 0;  // z of the target's own object from its housing

    // The band is registered and the curve replaced before the first frame, in which the target
    // picks up its band and its disc. The offset from the housing is measured after that frame.
    Diana() {
        GameObject& musica = f.world.CreateGameObject("Musica");
        principal = &musica.AddComponent<platform::BandLevel>();
        principal->SetOverride(0);
        auto& valores = musica.AddComponent<ValoresDeMusicaParaObjetos>();
        banda = &musica.AddComponent<platform::BandLevel>();
        banda->SetOverride(0);
        valores.levelsBarras.emplace_back(banda);
        GameObject& modulo = f.world.CreateGameObject("Modulo");
        d = &TargetModel::Build(modulo, "Diana1", {0, 3, 20}, 180, ModuleMaterials::Create(),
                                SceneMaterials::Create());
        d->curvaAnimacion = platform::AnimationCurve::Linear(0, 0, 1, 1);
        soporte = &d->transform().parent()->gameObject();
        f.Frames(1);
        desfase = d->transform().position().z - soporte->transform().position().z;
    }
    // Puts the target's own object `distancia` ahead of the head (negative: behind).
    void Colocar(float distancia) {
        // The test moves the housing, but distances are meant for the target's own object, so the
        // offset between the two is taken off.
        soporte->transform().setPosition({0, 3, f.cabeza->position().z + distancia - desfase});
    }
    float Z() const { return d->target()->localPosition().z; }
    void Nivel(float v) { banda->SetOverride(v); }
    // The curve gives `c` whatever the band does.
    void Curva(float c) { d->curvaAnimacion = platform::AnimationCurve::Constant(0, 1, c); }
    platform::Rigidbody& Pieza(std::size_t i) const { return *d->partesDiscoRoto[i]; }
};

TEST(DisparadorTargets, TheFirstFrameTakesTheDiscTheBandTheSoundAndSetsTheDiscAtRest) {
    Diana t;
    EXPECT_EQ(t.d->target(), t.d->transform().GetChild(0));
    EXPECT_EQ(t.d->target()->gameObject().tag, "targetBonus");
    EXPECT_EQ(t.d->levelAEvaluar.get(), t.banda);
    EXPECT_NEAR(t.Z(), DisparadorTargets::kZReposo, 1e-6f);
    EXPECT_EQ(t.d->partesDiscoRoto.size(), static_cast<std::size_t>(TargetModel::kPiezas));
    EXPECT_FALSE(t.d->estoyMuerto);
}

// The value falls into three zones. Under 0.2 the disc rests; from 0.2 up to 0.44 it is driven to
// the 0.44 mark and a hold of frames is set; from 0.44 on it follows the value with no hold. A
// value of 0.7 therefore gives 0.211 + 0.7 * 4.219, about 3.16.
TEST(DisparadorTargets, TheDiscRestsUnderAFifthIsDrivenToTheMarkAndHeldAndReachesItsEndAtOne) {
    struct Case {
        float c;
        float z;    // where the disc settles
        int ticks;  // hold left after a frame at this value
    };
    const Case cases[] = {{0, 0.211f, 0},      {0.19f, 0.211f, 0},   {0.2f, kMedio, 43},
                          {0.43f, kMedio, 43}, {0.44f, kMedio, 0},   {0.7f, platform::Mathf::Lerp(0.211f, 4.43f, 0.7f), 0},
                          {1, 4.43f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.c);
        Diana t;
        t.Curva(c.c);
        // Long enough for the disc to settle, since it approaches its goal over several frames.
        t.f.Frames(300);
        EXPECT_NEAR(t.Z(), c.z, 1e-4f);
        EXPECT_EQ(t.d->ticksForzadosSinBajar(), c.ticks);
    }
}

TEST(DisparadorTargets, AfterTheLastFrameAtTheThresholdTheDiscIsHeldOut43MoreFramesThenSinks) {
    Diana t;
    t.Curva(0.2f);
    t.f.Frames(300);
    t.Curva(0);
    // The hold is set anew on each frame at the threshold, so the count starts from the last such
    // frame. The disc must not move for 43 frames and must drop visibly on the 44th.
    for (int i = 0; i < 43; ++i) {
        t.f.Frames(1);
        ASSERT_NEAR(t.Z(), kMedio, 1e-4f) << i;
    }
    t.f.Frames(1);
    EXPECT_LT(t.Z(), kMedio - 0.1f);
    t.f.Frames(300);
    EXPECT_NEAR(t.Z(), DisparadorTargets::kZReposo, 1e-4f);
}

TEST(DisparadorTargets, ATargetThatIsNotNearNeitherMovesNorHoldsAndAHoldWaitsWhileThePlayerIsFar) {
    struct Case {
        float distancia;  // ahead of the head; negative behind
        float m;          // quality distance multiplier
        bool cerca;
    };
    // Near means less than 90 units ahead, scaled by the quality factor, and less than 20 behind.
    // With a factor of 0.5 the limit ahead is 45, so 46 is far and 44 is near.
    const Case cases[] = {{89.5f, 1, true},   {90.5f, 1, false}, {-19.5f, 1, true},
                          {-20.5f, 1, false}, {46, 0.5f, false}, {44, 0.5f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distancia);
        Diana t;
        t.f.calidad->multiplicadorDistanciaEnFuncionDeCalidad = c.m;
        t.Colocar(c.distancia);
        // A level of 0.3 lies in the zone that sets the hold, so position and counter both show
        // whether the target reacted.
        t.Nivel(0.3f);
        t.f.Frames(200);
        EXPECT_EQ(t.d->situacionDelJugador(), c.cerca ? DisparadorTargets::cerca : DisparadorTargets::lejos);
        EXPECT_NEAR(t.Z(), c.cerca ? kMedio : 0.211f, 1e-4f);
        EXPECT_EQ(t.d->ticksForzadosSinBajar(), c.cerca ? 43 : 0);
    }

    // Held out, then the player is far for a while: the hold has as many frames left when the player is back.
    Diana t;
    t.Nivel(0.3f);
    t.f.Frames(5);
    t.Nivel(0);
    t.f.Frames(10);
    // The hold was 43 at the last loud frame and ten silent frames used up ten of it.
    ASSERT_EQ(t.d->ticksForzadosSinBajar(), 33);
    t.Colocar(200);
    t.f.Frames(120);
    EXPECT_EQ(t.d->situacionDelJugador(), DisparadorTargets::lejos);
    // The counter has not moved in 120 frames, far more than the hold had left.
    EXPECT_EQ(t.d->ticksForzadosSinBajar(), 33);
    t.Colocar(20);
    t.f.Frames(60);  // the next test comes within 51 frames
    EXPECT_EQ(t.d->situacionDelJugador(), DisparadorTargets::cerca);
    EXPECT_LT(t.d->ticksForzadosSinBajar(), 33);
}

TEST(DisparadorTargets, TheMiddleDiscAndTheRimTurnAgainstEachOtherOneWayInSilenceTheOtherWithMusic) {
    for (float musica : {0.0f, 0.5f}) {
        SCOPED_TRACE(musica);
        Diana t;
        t.principal->SetOverride(musica);
        t.f.Frames(2);  // the music level is read a frame late
        const platform::Quaternion medio0 = t.d->discoMedio->localRotation();
        const platform::Quaternion borde0 = t.d->discoBordeCentro->localRotation();
        t.f.Frames(36);
        // Degrees turned about each disc's own axis in half a second.
        auto giro = [](const platform::Quaternion& antes, const platform::Quaternion& ahora) {
            // The rotation since the first reading, expressed in the disc's own frame. Its y and w
            // parts give the turn about the local y axis, with a sign that shows the direction.
            const platform::Quaternion d = glm::inverse(antes) * ahora;
            return glm::degrees(2 * std::atan2(d.y, d.w));
        };
        const float sentido = musica > 0 ? -1.0f : 1.0f;
        // 50 degrees in 36 frames, or half a second, is 100 degrees per second. The rim turns as
        // fast the other way, and music flips both signs.
        EXPECT_NEAR(giro(medio0, t.d->discoMedio->localRotation()), sentido * 50, 0.1f);
        EXPECT_NEAR(giro(borde0, t.d->discoBordeCentro->localRotation()), -sentido * 50, 0.1f);
    }
}

TEST(DisparadorTargets, ABrokenTargetFlingsItsPiecesShrinksThemAfterFourSecondsAndComesBackWholeButRetracted) {
    Diana t;
    t.Nivel(1);
    t.f.Frames(60);
    ASSERT_GT(t.Z(), 3);
    // The rest positions are noted before the break, because the pieces are then detached and
    // their local positions lose their meaning.
    std::vector<Vector3> reposo;
    for (const auto& p : t.d->partesDiscoRoto) reposo.push_back(p->transform().localPosition());

    t.d->Explotar({0, 0, 1});
    EXPECT_TRUE(t.d->estoyMuerto);
    EXPECT_TRUE(t.d->roto());
    EXPECT_TRUE(t.d->explotando());
    // Checked without a step: the disc goes back in at the moment of the break and does not sink
    // gradually.
    EXPECT_NEAR(t.Z(), DisparadorTargets::kZReposo, 1e-6f);
    EXPECT_FALSE(t.d->dianaSinRomper->activeSelf());
    EXPECT_TRUE(t.d->dianaRota->activeSelf());
    EXPECT_TRUE(t.d->GetComponent<platform::AudioSource>()->isPlaying());
    EXPECT_EQ(t.d->efectoExplosion->transform().parent(), nullptr);
    EXPECT_TRUE(t.d->efectoExplosion->activeSelf());
    for (const auto& p : t.d->partesDiscoRoto) {
        EXPECT_EQ(p->transform().parent(), nullptr);
        EXPECT_FALSE(p->isKinematic);
    }
    t.d->Explotar({0, 0, 1});  // already broken: nothing
    t.f.Frames(2);
    EXPECT_GT(t.Pieza(0).velocity().z, 1);  // along the shot

    // With the 2 frames above, about 4.53 s: the wait of four seconds is over and the shrink of
    // one second is half done.
    t.f.Seconds(4.5);
    EXPECT_TRUE(t.d->estoyMuerto);
    for (const auto& p : t.d->partesDiscoRoto) {
        EXPECT_TRUE(p->isKinematic);
        EXPECT_NEAR(p->transform().localScale().x, 0.5f, 0.05f);
    }
    EXPECT_NEAR(t.Z(), DisparadorTargets::kZReposo, 1e-6f);  // broken: the band no longer moves it

    // Takes the total past five seconds, the end of the shrink.
    t.f.Seconds(0.6);
    EXPECT_FALSE(t.d->estoyMuerto);
    EXPECT_FALSE(t.d->explotando());
    // The shrink timer keeps its final value after the restore, which decides how the next break
    // runs.
    EXPECT_GE(t.d->t(), 1);
    EXPECT_TRUE(t.d->dianaSinRomper->activeSelf());
    EXPECT_FALSE(t.d->dianaRota->activeSelf());
    EXPECT_EQ(t.d->efectoExplosion->transform().parent(), &t.d->transform());
    EXPECT_EQ(t.d->efectoExplosion->transform().localPosition(), Vector3(0, 0, 0));
    for (std::size_t i = 0; i < reposo.size(); ++i) {
        const platform::Transform& p = t.Pieza(i).transform();
        EXPECT_EQ(p.parent(), &t.d->dianaRota->transform());
        EXPECT_NEAR(glm::length(p.localPosition() - reposo[i]), 0, 1e-5f);
        EXPECT_EQ(p.localScale(), Vector3(1));
        EXPECT_TRUE(t.Pieza(i).isKinematic);
    }
    // Whole, but it stays in until the restore event.
    EXPECT_TRUE(t.d->roto());
    // The band is still at full level, so a target that listened to it would have its disc out
    // within these 60 frames.
    t.f.Frames(60);
    EXPECT_NEAR(t.Z(), DisparadorTargets::kZReposo, 1e-6f);
    t.f.player->eventoRestaurar.Invoke();
    EXPECT_FALSE(t.d->roto());
    t.f.Frames(60);
    EXPECT_GT(t.Z(), 3);
}

// The restore after an explosion does not reset the shrink timer. A second break therefore finds
// it at 1 already, skips the shrink and restores as soon as the four seconds are up. Switching the
// target off sets the timer to 0 and brings the shrink back.
TEST(DisparadorTargets, AfterOneFullShrinkTheNextBreakRestoresRightAfterItsWaitUntilTheTargetIsSwitchedOff) {
    Diana t;
    t.d->Explotar({0, 0, 1});
    t.f.Seconds(5.2);
    ASSERT_FALSE(t.d->estoyMuerto);
    ASSERT_GE(t.d->t(), 1);

    t.d->Explotar({0, 0, 1});
    // Two frames before the end of the wait; the three frames that follow go just past it.
    t.f.Seconds(4 - 2.0 / 72);
    EXPECT_TRUE(t.d->estoyMuerto);
    t.f.Frames(3);
    EXPECT_FALSE(t.d->estoyMuerto);
    for (const auto& p : t.d->partesDiscoRoto) EXPECT_EQ(p->transform().localScale(), Vector3(1));

    // Switching it off sets the timer back: the shrink runs again.
    t.d->gameObject().SetActive(false);
    EXPECT_EQ(t.d->t(), 0);
    t.d->gameObject().SetActive(true);
    t.d->Explotar({0, 0, 1});
    // Half a second into the shrink, which shows both in the scale and in the target still being
    // broken.
    t.f.Seconds(4.5);
    EXPECT_TRUE(t.d->estoyMuerto);
    EXPECT_LT(t.Pieza(0).transform().localScale().x, 0.7f);
}

TEST(DisparadorTargets, AtTheLowestQualityNoPieceFliesAndTheTargetRestoresRightAfterItsWait) {
    Diana t;
    t.f.calidad->calidad = ManagerCalidad::muyBaja;
    t.d->Explotar({0, 0, 1});
    EXPECT_FALSE(t.d->dianaRota->activeSelf());
    EXPECT_FALSE(t.d->dianaSinRomper->activeSelf());
    for (const auto& p : t.d->partesDiscoRoto) {
        // The pieces stay attached and kinematic, so the restore has nothing to gather.
        EXPECT_EQ(p->transform().parent(), &t.d->dianaRota->transform());
        EXPECT_TRUE(p->isKinematic);
    }
    t.f.Seconds(4 + 2.0 / 72);
    EXPECT_FALSE(t.d->estoyMuerto);
    EXPECT_TRUE(t.d->dianaSinRomper->activeSelf());
    // The timer did not start, because without flying pieces there is no shrink.
    EXPECT_EQ(t.d->t(), 0);
}

TEST(DisparadorTargets, TheRestoreEventMidExplosionRestoresAtOnceAndLetsTheDiscPopAgain) {
    Diana t;
    t.Nivel(1);
    t.d->Explotar({0, 0, 1});
    // Still inside the four-second wait. The restore has to stop the explosion, and it also clears
    // roto, which a normal end leaves set.
    t.f.Seconds(1);
    t.f.player->eventoRestaurar.Invoke();
    EXPECT_FALSE(t.d->estoyMuerto);
    EXPECT_FALSE(t.d->explotando());
    EXPECT_FALSE(t.d->roto());
    EXPECT_TRUE(t.d->dianaSinRomper->activeSelf());
    EXPECT_EQ(t.Pieza(0).transform().parent(), &t.d->dianaRota->transform());
    // Runs past the moment when the interrupted explosion would have ended, to show that nothing
    // of it is left and that the disc follows the band again.
    t.f.Seconds(5);
    EXPECT_FALSE(t.d->estoyMuerto);
    EXPECT_GT(t.Z(), 4);
}

TEST(DisparadorTargets, SwitchedOffTheDiscGoesBackInAndABrokenTargetStaysBrokenWithItsPiecesGathered) {
    Diana t;
    t.Nivel(1);
    t.f.Frames(60);
    t.d->gameObject().SetActive(false);
    // The disc returns to rest as part of the switch-off, with no frame in between.
    EXPECT_NEAR(t.Z(), DisparadorTargets::kZReposo, 1e-6f);
    EXPECT_TRUE(t.d->target()->gameObject().activeSelf());

    t.d->gameObject().SetActive(true);
    t.d->Explotar({0, 0, 1});
    t.f.Seconds(1);
    t.d->gameObject().SetActive(false);
    // Nothing is left tumbling outside the module.
    for (const auto& p : t.d->partesDiscoRoto) {
        EXPECT_EQ(p->transform().parent(), &t.d->dianaRota->transform());
        EXPECT_TRUE(p->isKinematic);
    }
    t.d->gameObject().SetActive(true);
    // Six seconds exceed the five of a whole explosion, so the sequence was not resumed on
    // switching the target on. Only the restore event below makes the target whole.
    t.f.Seconds(6);
    EXPECT_TRUE(t.d->estoyMuerto);
    EXPECT_TRUE(t.d->roto());
    EXPECT_FALSE(t.d->dianaSinRomper->activeSelf());
    EXPECT_FALSE(t.d->dianaRota->activeSelf());
    t.f.player->eventoRestaurar.Invoke();
    EXPECT_FALSE(t.d->estoyMuerto);
    EXPECT_TRUE(t.d->dianaSinRomper->activeSelf());
}

TEST(DisparadorTargets, AShotBooksTheTargetAndASecondShotAfterItsRestoreBooksItAgain) {
    BlasterFixture f;
    f.Listo();
    GameObject& modulo = f.world.CreateGameObject("Modulo");
    DisparadorTargets& d = TargetModel::Build(modulo, "Diana1", f.Boca().position() + Vector3(0, 0, 10), 180,
                                              ModuleMaterials::Create(), SceneMaterials::Create());
    // Pulls the trigger for one frame and waits for a new entry in the list of impacts. The size
    // is noted before the shot, so an earlier impact cannot be taken for this one.
    auto disparar = [&] {
        const std::size_t antes = f.impactos.size();
        f.Gatillo(1);
        f.Frames(1);
        f.Gatillo(0);
        EXPECT_TRUE(f.Hasta([&] { return f.impactos.size() > antes; }, 1));
        EXPECT_EQ(f.impactos.back().etiqueta, "targetBonus");
    };
    disparar();
    EXPECT_TRUE(d.estoyMuerto);
    EXPECT_EQ(f.puntos->targetsDestridos, 1);
    // Past the four-second wait and the one-second shrink, so the target is whole for the second
    // shot.
    f.Segundos(5.5);
    ASSERT_FALSE(d.estoyMuerto);

    disparar();
    EXPECT_TRUE(d.estoyMuerto);
    EXPECT_EQ(f.puntos->targetsDestridos, 2);
    // A limit of 4.1 s is enough because the shrink is skipped after the first full one; with it
    // the target would need about five seconds.
    EXPECT_TRUE(f.Hasta([&] { return !d.estoyMuerto; }, 4.1));
    EXPECT_EQ(d.partesDiscoRoto.front()->transform().localScale(), Vector3(1));
}

}  // namespace
