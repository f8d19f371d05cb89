/*
 * Checks four small gameplay components, each in a world of its own: the bonus group's random
 * showing, the restoring of broken stacks, the delayed start of targets and the score pop-ups. The
 * tests drive them through activation, the player's restore event or Puntos, then count frames of
 * 1/72 s to check timing. Random parts run on a fixed seed, so their counts repeat from run to
 * run. The pop-up tests share a fixture that wires a player's head and the pop-up template into
 * Puntos.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "content/ScorePopup.h"
#include "flow/PlayerVR.h"
#include "menu/ManagerCalidad.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Quaternions.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/TextMesh.h"
#include "score/Puntos.h"
#include "track/ColocarBonus.h"
#include "track/MonedaMultiplicador.h"
#include "track/ObstaculosConTarget.h"
#include "track/RestaurarRotura.h"

using namespace game;
using platform::GameObject;
using platform::Vector3;
using platform::World;

namespace {

constexpr double kFrame = 1.0 / 72;

TEST(ColocarBonus, ShowsTheGroupOnAboutAThirdOfTheAppearances) {
    World world;
    platform::Random::InitState(9);
    GameObject& modulo = world.CreateGameObject("Modulo");
    GameObject& grupo = world.CreateGameObject("GrupoBonus", &modulo.transform());
    std::vector<GameObject*> esferas;
    for (int i = 0; i < 3; ++i) esferas.push_back(&world.CreateGameObject("Esfera", &grupo.transform()));
    modulo.AddComponent<ColocarBonus>();
    int mostrado = 0;
    const int veces = 4000;
    for (int i = 0; i < veces; ++i) {
        // Switched off each round, so a shown group has to switch its spheres on again itself.
        for (auto* e : esferas) e->SetActive(false);
        // Off and on again makes one appearance, and each appearance draws anew.
        modulo.SetActive(false);
        modulo.SetActive(true);
        if (grupo.activeSelf()) {
            ++mostrado;
            for (auto* e : esferas) ASSERT_TRUE(e->activeSelf());
        }
    }
    // Expects about 1400 of 4000, and accepts 1300 to 1500. The standard deviation is near 0.0075,
    // so the margin is over three of them.
    EXPECT_NEAR(mostrado / static_cast<double>(veces), 0.35, 0.025);
}

TEST(RestaurarRotura, TheRestorePutsScatteredPiecesBack) {
    World world;
    world.BeginBuild();
    auto& player = world.CreateGameObject("Player").AddComponent<PlayerVR>();
    GameObject& pila = world.CreateGameObject("Pila");
    pila.transform().setPosition({2, 0, 30});
    std::vector<GameObject*> trozos;
    for (int i = 0; i < 3; ++i) {
        GameObject& t = world.CreateGameObject("Caja", &pila.transform());
        t.transform().setLocalPosition({static_cast<float>(i), 0.5f, 0});
        t.AddComponent<platform::Rigidbody>().isKinematic = true;
        trozos.push_back(&t);
    }
    auto& restaurar = pila.AddComponent<RestaurarRotura>();
    // A stack without pieces: the build and the restore event must get through it too.
    GameObject& vacia = world.CreateGameObject("SinTrozos");
    vacia.AddComponent<RestaurarRotura>();
    world.EndBuild();
    // The test never fills this list; the component gathers the pieces itself during the build.
    ASSERT_EQ(restaurar.Ttrozos.size(), 3u);

    // Shot loose: thrown out of the stack, spinning, simulated.
    for (auto* t : trozos) {
        // Once detached, a piece can no longer be found among the stack's children, so the restore
        // has to rely on what was gathered earlier.
        t->transform().SetParent(nullptr);
        t->transform().setPosition({-5, 3, 12});
        t->transform().setRotation(platform::Quaternions::Euler(30, 40, 50));
        t->GetComponent<platform::Rigidbody>()->isKinematic = false;
    }
    // No frame is stepped after the event: the pieces must be back by the time Invoke returns.
    player.eventoRestaurar.Invoke();
    for (int i = 0; i < 3; ++i) {
        platform::Transform& t = trozos[static_cast<std::size_t>(i)]->transform();
        EXPECT_EQ(t.parent(), &pila.transform());
        // Local to the stack at (2, 0, 30), so piece 1 is back at (3, 0.5, 30) in the world.
        EXPECT_EQ(t.localPosition(), Vector3(static_cast<float>(i), 0.5f, 0));
        EXPECT_EQ(t.localRotation(), platform::Quaternions::Identity());
        EXPECT_TRUE(t.gameObject().GetComponent<platform::Rigidbody>()->isKinematic);
    }
}

TEST(ObstaculosConTarget, EachTargetStartsAWholeSecondOrNoneAfterTheModuleIsSwitchedOn) {
    World world;
    platform::Random::InitState(4);
    auto controller = std::make_shared<platform::AnimatorController>();
    // The flag that starts a target's animation; the tests read it to tell which targets have
    // started.
    controller->AddBool("Empezar");
    controller->AddState("Quieta", nullptr);
    world.BeginBuild();
    GameObject& modulo = world.CreateGameObject("Modulo");
    auto& starter = modulo.AddComponent<ObstaculosConTarget>();
    std::vector<platform::Animator*> animators;
    const int n = 12;
    for (int i = 0; i < n; ++i) {
        GameObject& soporte = world.CreateGameObject("Soporte", &modulo.transform());
        auto& a = soporte.AddComponent<platform::Animator>();
        a.controller = controller;
        animators.push_back(&a);
        GameObject& diana = world.CreateGameObject("Diana", &soporte.transform());
        // Off at first, so the check below shows that the starter switches the targets on.
        diana.SetActive(false);
        starter.targets.emplace_back(&diana.transform());
    }
    // Off before the build ends, so the switch-on below is the first one and comes after the flags
    // are dirtied.
    modulo.SetActive(false);
    world.EndBuild();

    for (auto* a : animators) a->SetBool("Empezar", true);  // left over from an earlier appearance
    modulo.SetActive(true);
    // The starter is given just the targets; it finds the animator on each target's parent and
    // keeps them in the same order.
    ASSERT_EQ(starter.animators.size(), static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(starter.animators[static_cast<std::size_t>(i)].get(), animators[static_cast<std::size_t>(i)]);
    int alInstante = 0;
    for (int i = 0; i < n; ++i) {
        EXPECT_TRUE(starter.targets[static_cast<std::size_t>(i)]->gameObject().activeSelf());
        alInstante += animators[static_cast<std::size_t>(i)]->GetBool("Empezar");
    }
    // One frame is enough for the targets that drew a delay of 0.
    world.Step(kFrame);
    int tras0 = 0;
    for (auto* a : animators) tras0 += a->GetBool("Empezar");
    // 71 frames in all, 0.986 s: nobody may have joined since the first frame. Four more make 75,
    // or 1.04 s, when those with a delay of 1 must have started.
    for (int i = 0; i < 70; ++i) world.Step(kFrame);  // just under a second
    int antesDe1 = 0;
    for (auto* a : animators) antesDe1 += a->GetBool("Empezar");
    for (int i = 0; i < 4; ++i) world.Step(kFrame);
    int tras1 = 0;
    for (auto* a : animators) tras1 += a->GetBool("Empezar");
    EXPECT_EQ(alInstante, 0);  // every target is reset at the switch-on
    EXPECT_EQ(antesDe1, tras0);
    // With this seed both delays occur among the 12 targets; otherwise the checks around it would
    // prove little.
    EXPECT_GT(tras0, 0);
    EXPECT_LT(tras0, n);
    EXPECT_EQ(tras1, n);
}

class PopUp : public ::testing::Test {
protected:
    void SetUp() override {
        world.BeginBuild();
        GameObject& rig = world.CreateGameObject("Player");
        player = &rig.AddComponent<PlayerVR>();
        GameObject& cabeza = world.CreateGameObject("Cabeza", &rig.transform());
        // A world position, which the yaw expected in the last test is worked out from.
        cabeza.transform().setPosition({3, 1.7f, 0});
        player->cabeza = &cabeza.transform();
        puntos = &world.CreateGameObject("Puntos").AddComponent<Puntos>();
        plantilla = &ScorePopup::BuildTemplate();
        puntos->efectoPuntosPrefab = plantilla;
        world.EndBuild();
    }
    World world;
    PlayerVR* player = nullptr;
    Puntos* puntos = nullptr;
    GameObject* plantilla = nullptr;
};

// Finds live pop-ups only: it gives null while just the template exists, and again once a pop-up
// has been switched off.
MonedaMultiplicador* Moneda(World& world) { return world.FindObjectOfType<MonedaMultiplicador>(); }

TEST_F(PopUp, PointsSpawnAPopUpAboveTheSpotThatSaysHowMany) {
    puntos->InstanciarEfectoPuntos({0, 0, 10}, 20);
    MonedaMultiplicador* moneda = Moneda(world);
    ASSERT_NE(moneda, nullptr);
    EXPECT_EQ(moneda->transform().position(), Vector3(0, 1.6f, 10));
    EXPECT_EQ(moneda->cantidadPuntos->text, "+20");
    EXPECT_EQ(puntos->rachaBonus, 1);
    world.Destroy(moneda->gameObject());
    // Gives the destroyed pop-up a frame to go, so the next search cannot find it.
    world.Step(kFrame);

    puntos->InstanciarEfectoPuntos({0, 0, 10}, 30);
    ASSERT_NE(Moneda(world), nullptr);
    EXPECT_EQ(Moneda(world)->cantidadPuntos->text, "+30");
    // The first copy is still in use, so it must not be taken over for the second.
    puntos->InstanciarEfectoPuntos({0, 0, 12}, 20);  // a second one up at once
    EXPECT_EQ(world.FindObjectsOfType<MonedaMultiplicador>().size(), 2u);
}

TEST_F(PopUp, AtTheLowestQualityNothingIsSpawnedButTheStreakStillCounts) {
    world.CreateGameObject("Calidad").AddComponent<ManagerCalidad>().calidad = ManagerCalidad::muyBaja;
    puntos->InstanciarEfectoPuntos({0, 0, 10}, 20);
    EXPECT_EQ(Moneda(world), nullptr);
    // The streak is counted although the quality setting keeps the pop-up away.
    EXPECT_EQ(puntos->rachaBonus, 1);
    puntos->efectoPuntosPrefab.reset();
    puntos->InstanciarEfectoPuntos({0, 0, 10}, 20);
    EXPECT_EQ(puntos->rachaBonus, 1);  // without a template nothing at all happens
}

TEST_F(PopUp, ThePopUpTurnsToThePlayerSpinsRisesAndIsGoneAfterTwoSecondsThenComesBackAfresh) {
    // The pop-up appears 1.6 above the spot, so -1.6 puts it at height 0.
    puntos->InstanciarEfectoPuntos({0, -1.6f, 10}, 20);
    MonedaMultiplicador* moneda = Moneda(world);
    ASSERT_NE(moneda, nullptr);
    // Taken before the first frame, unlike y0 below, so the spin covers 37 frames and the rise 36.
    const platform::Quaternion aro0 = moneda->aro->localRotation();
    world.Step(kFrame);
    const Vector3 e = moneda->transform().localEulerAngles();
    // Only the yaw towards the head (3, 1.7, 0) from (0, 0, 10) is kept.
    EXPECT_NEAR(e.y, std::atan2(3.0, -10.0) * 180 / 3.14159265, 0.05);
    EXPECT_NEAR(e.x, 0, 1e-3);
    EXPECT_NEAR(e.z, 0, 1e-3);
    const float y0 = moneda->transform().position().y;
    for (int i = 0; i < 36; ++i) world.Step(kFrame);
    // 36 frames are half a second, so the rise is 1 unit a second.
    EXPECT_NEAR(moneda->transform().position().y - y0, 0.5f, 0.02f);
    // 37 frames at 200 degrees a second give about 102.8 degrees, below the 180 at which the
    // smallest angle between two rotations would become ambiguous.
    EXPECT_NEAR(platform::Quaternions::Angle(aro0, moneda->aro->localRotation()), 37 * 200.0f / 72, 0.5f);
    // Kept because Moneda returns null once the pop-up is off, while the object itself lives on
    // for reuse.
    GameObject& vivo = moneda->gameObject();
    // Brings the total to 139 frames, 1.93 s, still up; the next 20 make 159, or 2.21 s, past the
    // two seconds.
    for (int i = 0; i < 72 + 30; ++i) world.Step(kFrame);
    EXPECT_TRUE(vivo.activeInHierarchy());
    for (int i = 0; i < 20; ++i) world.Step(kFrame);
    EXPECT_FALSE(vivo.activeInHierarchy());
    EXPECT_EQ(Moneda(world), nullptr);

    // The same copy serves the next points, turned and timed anew.
    puntos->InstanciarEfectoPuntos({0, -1.6f, 20}, 20);
    ASSERT_EQ(Moneda(world), moneda);
    // Checked before any frame is stepped, so the reused copy is turned as it appears: about 171.5
    // degrees here, against 163.3 for the first spot.
    EXPECT_NEAR(moneda->transform().localEulerAngles().y, std::atan2(3.0, -20.0) * 180 / 3.14159265, 0.05);
    // 130 frames are 1.81 s and 150 are 2.08 s, counted from the reuse; time carried over from the
    // first showing would end it early.
    for (int i = 0; i < 130; ++i) world.Step(kFrame);
    EXPECT_TRUE(vivo.activeInHierarchy());
    for (int i = 0; i < 20; ++i) world.Step(kFrame);
    EXPECT_FALSE(vivo.activeInHierarchy());
}

}  // namespace
