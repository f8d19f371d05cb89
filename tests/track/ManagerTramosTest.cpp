/*
 * Checks how the ring of 20-unit track segments is sized, follows the player, moves passed
 * segments to its far end and gives way to the end segment. The Ring tests build the ring alone
 * and place the player by hand, one frame per step; the RingInGame tests run the game and hold the
 * forward input. Segment positions are compared in list order, so the order of the ring is checked
 * along with its place. Recycling depends on the music time left, which is why tests set it.
 */
#include <gtest/gtest.h>

#include "content/SceneMaterials.h"
#include "content/TrackContent.h"
#include "flow/Debugs.h"
#include "flow/PlayerVR.h"
#include "menu/ManagerSonidos.h"
#include "platform/core/World.h"
#include "support/GameFixture.h"
#include "track/ManagerTramos.h"
#include "track/Tramo.h"
#include "track/TramosInicialFinal.h"

using namespace game;
using game::testing::GameFixture;
using platform::Vector3;

namespace {

// Keeps the order of tTramos, nearest first, so a comparison also catches segments that are in
// place but out of order.
std::vector<float> SegmentZs(const ManagerTramos& ring) {
    std::vector<float> z;
    for (const auto& t : ring.tTramos) z.push_back(t->position().z);
    return z;
}

// A ring alone, with the build flags created before or after it.
struct RingFixture {
    explicit RingFixture(bool debugsFirst) {
        world.BeginBuild();
        if (debugsFirst) world.CreateGameObject("Debugs").AddComponent<Debugs>();
        auto& manager = TrackContent::BuildRing(SceneMaterials::Create());
        if (!debugsFirst) world.CreateGameObject("Debugs").AddComponent<Debugs>();
        player = &world.CreateGameObject("player");
        ring = manager.GetComponent<ManagerTramos>();
        // Wired before EndBuild and the first frame, so the ring has its player from the start.
        ring->player = &player->transform();
        world.EndBuild();
        // The first frame is where the build flags and the ring size settle; the tests look at the
        // ring after it.
        world.Step(1.0 / 72);
    }
    platform::World world;
    platform::GameObject* player;
    ManagerTramos* ring;
};

TEST(Ring, TheFirstFrameOrderOfTheBuildFlagsDecidesTheRingSize) {
    // The shipped scene creates the build flags first, so their first frame clears the standalone flag before the
    // ring reads it.
    {
        // The block ends this fixture's world before the second one is built.
        RingFixture desktop(true);
        EXPECT_EQ(desktop.ring->maximaCantidadTramos, 5);
        EXPECT_EQ(SegmentZs(*desktop.ring), (std::vector<float>{20, 40, 60, 80, 100}));
        EXPECT_EQ(desktop.ring->zMax, 100);
        EXPECT_EQ(desktop.ring->tTramos[4]->gameObject().name, "Tramo5");
    }

    RingFixture late(false);
    EXPECT_EQ(late.ring->maximaCantidadTramos, 10);
    EXPECT_EQ(late.ring->zMax, 200);
}

// The segment at 20 spans 10 to 30, and its near edge does not count as inside: 10 is still
// outside, 10.01 is in.
TEST(Ring, ThePlayerAtZ10IsStillInTheStartSegment) {
    RingFixture f(true);
    f.player->transform().setPosition({0, 0, 10});
    f.world.Step(1.0 / 72);
    EXPECT_FALSE(f.ring->tramoActual);
    f.player->transform().setPosition({0, 0, 10.01f});
    f.world.Step(1.0 / 72);
    EXPECT_EQ(f.ring->tTramoActual.get(), f.ring->tTramos[0].get());
}

TEST(Ring, RecyclingStartsWhenThePlayerEntersTheSegmentAt60) {
    RingFixture f(true);
    auto music = [&] {
        auto& go = f.world.CreateGameObject("sonidos");
        auto& s = go.AddComponent<ManagerSonidos>();
        // Long enough to stay clear of the last 19 seconds, in which the end segment would be
        // placed instead of recycling.
        s.tiempoQueDuraLaMusica = 1000;
        return &s;
    }();
    (void)music;
    // At 35 and 45 the player is in the segment at 40 and nothing moves. At 55 he is in the one at
    // 60, so the segment at 20 goes to 100 + 20 = 120; 75 and 95 each move one more.
    const std::pair<float, std::vector<float>> steps[] = {
        {35, {20, 40, 60, 80, 100}},
        {45, {20, 40, 60, 80, 100}},
        {55, {40, 60, 80, 100, 120}},
        {75, {60, 80, 100, 120, 140}},
        {95, {80, 100, 120, 140, 160}},
    };
    for (const auto& [z, expected] : steps) {
        f.player->transform().setPosition({0, 0, z});
        f.world.Step(1.0 / 72);
        f.world.Step(1.0 / 72);  // staying inside a segment recycles nothing more
        EXPECT_EQ(SegmentZs(*f.ring), expected) << "player at " << z;
    }
    EXPECT_EQ(f.ring->zMax, 160);
    EXPECT_EQ(f.ring->tTramos.back()->gameObject().name, "Tramo3");
    EXPECT_EQ(f.ring->tramos.back()->vecesColocado, 1);  // refilled when moved
}

class RingInGame : public GameFixture {};

TEST_F(RingInGame, ATrackWithLessThan19SecondsLeftPlacesTheEndSegmentInsteadOfRecycling) {
    LaunchRun(4);
    Seconds(0.5);  // the track starts after the music fade-out; then it claims to be 10 s long
    ManagerSonidos::instance->tiempoQueDuraLaMusica = 10;
    ManagerTramos& ring = *player().managerTramos;
    Hold("Vertical", 1);
    while (player().transform().position().z < 52 && player().estadoActual == PlayerVR::jugando) Frames(1);
    EXPECT_TRUE(ring.tramoFinalPuesto);
    EXPECT_EQ(ring.pasosDeReciclaje, 0);
    // One segment length past zMax, 100 + 20: the spot a recycled segment would have taken.
    EXPECT_EQ(ring.tramoInicialFinal->position().z, 120);
    EXPECT_EQ(player().tramoInicial->estadoTramo, TramosInicialFinal::final);
    // The player runs on into the end segment's volume and completes the level.
    while (player().estadoActual == PlayerVR::jugando && player().transform().position().z < 130) Frames(1);
    // The loop also stops at z 130, so running through the volume without completing fails here.
    EXPECT_EQ(player().estadoActual, PlayerVR::finDeNivel);
    EXPECT_EQ(game->completions(), 1);
}

TEST_F(RingInGame, AReturnToTheMenuPutsTheRingAndTheStartSegmentBack) {
    LaunchRun(4);
    Hold("Vertical", 1);
    for (int i = 0; i < 72 * 20 && player().managerTramos->pasosDeReciclaje < 3; ++i) Frames(1);
    // The loop gives up after 20 s of frames; the reset is worth checking only once three segments
    // have moved.
    ASSERT_EQ(player().managerTramos->pasosDeReciclaje, 3);
    player().Morir();
    Seconds(3);
    ASSERT_EQ(player().estadoActual, PlayerVR::enMenu);
    ManagerTramos& ring = *player().managerTramos;
    EXPECT_EQ(SegmentZs(ring), (std::vector<float>{20, 40, 60, 80, 100}));
    // Three moves leave the list as Tramo4, 5, 1, 2, 3, so the names prove that the order is
    // restored and not just the positions.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ring.tTramos[i]->gameObject().name, "Tramo" + std::to_string(i + 1));
    EXPECT_EQ(ring.zMax, 100);
    EXPECT_FALSE(ring.tramoActual);
    EXPECT_EQ(ring.tramoInicialFinal->position(), Vector3(0, 0, 0));
    EXPECT_EQ(player().tramoInicial->estadoTramo, TramosInicialFinal::inicial);
}

}  // namespace
