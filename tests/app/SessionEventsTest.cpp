/*
 * Plays scripted runs with an events file switched on, then compares the JSON lines written there
 * with the player's state and the run's JSON summary. The fixture gives each test its own log
 * path, LaunchLoggedRun starts a run that writes to it, and Lines reads the log back while the
 * game is still alive. In between, the tests stage deaths, shots, enemy contacts, traps and track
 * recycling. An expected line can be looked for only after the frames that produce it have been
 * run, so the order is launch, stage, step frames, read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "enemies/ControladorGusano.h"
#include "enemies/ControladorLaser.h"
#include "enemies/ControladorMina.h"
#include "enemies/ControladorMortero.h"
#include "enemies/ControladorOjoAsesino.h"
#include "flow/PlayerVR.h"
#include "mechanisms/ControladorObstaculos2.h"
#include "mechanisms/ControladorObstaculos27Fixed.h"
#include "mechanisms/ControladorObstaculos30.h"
#include "mechanisms/ControladorObstaculos8.h"
#include "mechanisms/RotacionEnCadena.h"
#include "mechanisms/alargarContadorTiempo.h"
#include "platform/core/GameObject.h"
#include "platform/core/PrefabPool.h"
#include "platform/core/Quaternions.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "support/GameFixture.h"
#include "track/ManagerTramos.h"
#include "track/Obstaculo.h"
#include "track/Tramo.h"
#include "weapons/CrossbowShoot.h"

using namespace game;
using game::testing::GameFixture;
using nlohmann::json;

namespace {

// A test that loops over cases launches again onto the same path. Those that expect exactly one
// death line per case therefore count on each launch starting the log afresh.
class SessionEventsTest : public GameFixture {
protected:
    void SetUp() override {
        // Shared by the tests of one process, so that each SetUp takes the next number; the
        // process id in the name keeps test processes running side by side apart.
        static std::atomic<int> counter{0};
        auto dir = std::filesystem::path(::testing::TempDir()) / "vrrunner-tests";
        std::filesystem::create_directories(dir);
        eventsPath_ = dir / ("events-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".jsonl");
    }
    void TearDown() override {
        // The game goes first, so that nothing of the run still writes to the log when it is
        // deleted.
        game.reset();
        std::filesystem::remove(eventsPath_);
    }
    void LaunchLoggedRun(int level) {
        RunOptions o;
        o.level = level;
        o.start = true;
        o.eventsFile = eventsPath_.string();
        Launch(o);
        // The one frame brings the run under way before a test looks at it. The worst-frame test
        // also relies on it being exactly one.
        Frames(1);
    }
    // Every line of the log so far, each checked for the fields all lines carry.
    std::vector<json> Lines() {
        // The file is opened anew and read from the top on each call. A missing file gives an
        // empty list, and a line that is not valid JSON throws and so fails the test.
        std::vector<json> lines;
        std::ifstream in(eventsPath_);
        long long lastFrame = 0;
        for (std::string line; std::getline(in, line);) {
            json j = json::parse(line);
            // A key missing from this non-const object reads as null, which fails the type checks.
            EXPECT_TRUE(j["frame"].is_number_integer() && j["t"].is_number() && j["type"].is_string()) << line;
            // Equal frames are allowed, since one frame can write several lines, such as a state
            // change and the death behind it.
            EXPECT_GE(j["frame"].get<long long>(), lastFrame) << "in frame order";
            lastFrame = j["frame"].get<long long>();
            lines.push_back(std::move(j));
        }
        return lines;
    }
    // Goes through the full reader, so the checks on frame order and common fields cover the other
    // types too.
    std::vector<json> Lines(const std::string& type) {
        std::vector<json> of;
        for (auto& j : Lines())
            if (j["type"] == type) of.push_back(j);
        return of;
    }
    // A wall the player is standing in: it touches on the next frame.
    void WallAtThePlayer() {
        // The name and the untouched default tag come back in the death line as "with" and "tag",
        // so changing them here breaks the wall case below.
        auto& wall = game->world().CreateGameObject("Muro");
        wall.transform().setPosition(player().transform().position() + platform::Vector3(0, 1.15f, 0));
        wall.AddComponent<platform::BoxCollider>().isTrigger = true;
    }

    std::filesystem::path eventsPath_;
};

TEST_F(SessionEventsTest, EveryEndOfARunIsLoggedOnceAndCountedOnce) {
    // Shared by three cases: quitting from pause also passes through muerto, yet must count as no
    // death.
    const json toDeath = {{"type", "state"}, {"from", "jugando"}, {"to", "muerto"}};
    const struct {
        const char* name;
        // Called only after the launch, so player() inside it is the player of the new run.
        std::function<void()> end;
        int deaths, completions;
        std::vector<json> written;  // the lines the end of the run writes, without frame and time
    } cases[] = {
        {"the countdown runs out", [this] { player().segundosParaCheckPoint = 0.001f; }, 1, 0,
         {toDeath, {{"type", "death"}, {"cause", "countdown"}}}},
        {"a wall is touched",
         [this] {
             // The launched player is immortal, so a wall would not end the run without this.
             player().inmortal = false;
             WallAtThePlayer();
         },
         1, 0, {toDeath, {{"type", "death"}, {"cause", "obstacle"}, {"with", "Muro"}, {"tag", "Untagged"}}}},
        {"the run is quit from pause",
         [this] {
             // The first press pauses and the frames let the pause take hold; the second press
             // quits. The state lines expected below show both steps.
             Tap("Escape");
             Frames(3);
             Tap("Escape");
         },
         0, 0,
         {{{"type", "state"}, {"from", "jugando"}, {"to", "pausa"}},
          {{"type", "state"}, {"from", "pausa"}, {"to", "jugando"}},
          toDeath,
          {{"type", "state"}, {"from", "muerto"}, {"to", "enMenu"}},
          {{"type", "quit"}}}},
        {"the level is completed", [this] { player().NivelCompletado(); }, 0, 1,
         {{{"type", "state"}, {"from", "jugando"}, {"to", "finDeNivel"}},
          {{"type", "completion"}, {"level", 1}},
          {{"type", "unlock"}, {"level", 2}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LaunchLoggedRun(1);
        ASSERT_EQ(player().estadoActual, PlayerVR::jugando);
        // Lines written by the launch itself lie below this index and are left out of the
        // comparison.
        const std::size_t before = Lines().size();
        c.end();
        Frames(3);
        EXPECT_EQ(game->deaths(), c.deaths);
        EXPECT_EQ(game->completions(), c.completions);
        EXPECT_EQ(json::parse(game->SummaryJson())["deaths"], c.deaths);
        std::vector<json> written;
        const auto lines = Lines();
        for (std::size_t i = before; i < lines.size(); ++i) {
            // Recycling follows the track's progress, not the way the run ends, so these lines may
            // fall in between.
            if (lines[i]["type"] == "recycle") continue;
            json j = lines[i];
            j.erase("frame");
            j.erase("t");
            // Where the player and what it touched were: three coordinates each, compared elsewhere.
            for (const char* donde : {"at", "withAt"})
                if (j.contains(donde)) {
                    EXPECT_EQ(j[donde].size(), 3u) << donde;
                    j.erase(donde);
                }
            written.push_back(j);
        }
        // Whole arrays are compared, so a missing, repeated, extra or misplaced line fails, while
        // the order of keys within a line does not matter.
        EXPECT_EQ(json(written), json(c.written));
    }
}

TEST_F(SessionEventsTest, EachRecyclingStepNamesItsModuleAndArchesRefillTheCountdown) {
    LaunchLoggedRun(4);
    // Keeps the player moving forward, as segments are recycled only while the run advances.
    Hold("Vertical", 1);
    Seconds(45);
    ASSERT_EQ(player().estadoActual, PlayerVR::jugando) << "immortal, the run goes on";
    const auto recycled = Lines("recycle");
    // The track's own counter must match the log, which rules out steps left unlogged or logged
    // twice.
    ASSERT_EQ(static_cast<int>(recycled.size()), player().managerTramos->pasosDeReciclaje);
    ASSERT_GE(recycled.size(), 12u);
    // sinceCheckpoint counts the modules since the last arch and goes back to zero at each one.
    int checkpoints = 0, sinceCheckpoint = 0;
    for (std::size_t i = 0; i < recycled.size(); ++i) {
        EXPECT_EQ(recycled[i]["step"], static_cast<int>(i) + 1);
        // Each refilled segment goes to the front of the ring, one segment length beyond the last.
        if (i > 0) {
            EXPECT_NEAR(recycled[i]["z"].get<double>() - recycled[i - 1]["z"].get<double>(), 20, 1e-3);
        }
        const std::string module = recycled[i]["module"];
        if (module == "checkpoint") {
            ++checkpoints;
            // The first arch is exempt, because the log starts partway through a group. After it,
            // an arch followed by five modules and another arch gives 5 here and passes; four or
            // six modules fail.
            EXPECT_TRUE(checkpoints == 1 || sinceCheckpoint == 5) << "a checkpoint follows five modules";
            sinceCheckpoint = 0;
            continue;
        }
        ++sinceCheckpoint;
        // The name must be one of those NombreTipo gives for the valid type numbers, from 0 up to
        // kNumeroDeTipos - 1.
        bool known = false;
        for (int k = 0; k < Obstaculo::kNumeroDeTipos; ++k) known = known || module == Obstaculo::NombreTipo(k);
        EXPECT_TRUE(known) << module;
        EXPECT_FALSE(recycled[i]["design"].get<std::string>().empty());
    }
    EXPECT_GE(checkpoints, 2);
    // These lines tell of arches the player passed, unlike the recycle lines named "checkpoint",
    // which tell where an arch was placed.
    const auto refills = Lines("checkpoint");
    EXPECT_GE(refills.size(), 1u);
    EXPECT_LE(static_cast<int>(refills.size()), checkpoints) << "one per arch passed, none for arches ahead";
    for (const auto& r : refills)
        EXPECT_NEAR(r["countdown"].get<double>(), alargarContadorTiempo::kSegundosRecargados, 0.1);
}

TEST_F(SessionEventsTest, AHeldTriggerFiresOneBurstUpToTheHeatLimitPausesResumesAndARepullStartsAfresh) {
    LaunchLoggedRun(1);
    // With a single blaster, the shots of the log form one sequence, and each must come from the
    // right hand.
    ASSERT_FALSE(player().dosArmas);
    // Only queues a change of the key at a given time; nothing happens until Seconds plays the
    // frames.
    auto key = [this](double at, float value) {
        game->script().Add(at, platform::ScriptedInput::Kind::Key, "LeftControl", value);
    };
    // Script times and the log's "t" share one clock, so t0 serves for both. The key is held from
    // 0 to 6 s and from 6.5 to 11 s after it, all within the 12 s played.
    const double t0 = Next();
    key(t0, 1);
    key(t0 + 6, 0);
    key(t0 + 6.5, 1);
    key(t0 + 11, 0);
    Seconds(12);
    ASSERT_EQ(player().estadoActual, PlayerVR::jugando);
    // The shots and overheats of the log, in order, with their times.
    std::vector<std::pair<std::string, double>> events;
    for (const auto& j : Lines()) {
        // With other types dropped, neighbouring entries are consecutive shots or overheats, which
        // the index arithmetic below needs.
        if (j["type"] != "shot" && j["type"] != "overheat") continue;
        if (j["type"] == "shot") {
            EXPECT_EQ(j["hand"], "right");
        }
        events.emplace_back(j["type"].get<std::string>(), j["t"].get<double>());
    }
    // Counts the shots from one index up to the first event named `until` and leaves that event's
    // index in `at`. For shot, shot, overheat it returns 2 and sets `at` to 2; with no such event
    // `at` ends at events.size().
    auto shotsBefore = [&](std::size_t from, const std::string& until, std::size_t& at) {
        int n = 0;
        for (at = from; at < events.size() && events[at].first != until; ++at) n += events[at].first == "shot";
        return n;
    };
    std::size_t overheat1 = 0;
    const int limit = player().arma->temperaturaMaxima;
    // The shot that reaches the limit is still allowed and the next one overheats, so a limit of
    // 10 would give 11 shots.
    EXPECT_EQ(shotsBefore(0, "overheat", overheat1), limit + 1) << "the first burst ends at the shot that exceeds it";
    ASSERT_LT(overheat1, events.size());
    ASSERT_LT(overheat1 + 1, events.size());
    // The entry after the overheat is the first shot once firing resumes, so the difference is the
    // length of the pause.
    const double pause = events[overheat1 + 1].second - events[overheat1].second;
    EXPECT_GT(pause, 0.5) << "firing pauses while the heat bleeds off";
    EXPECT_LT(events[overheat1 + 1].second, t0 + 6) << "and resumes while the trigger is still held";
    // The cadence of the first burst: at once, 0.2 s later, then every 0.05 s. A wait ends in the frame where its
    // time has passed, after the blaster's update, so the shot comes one frame of 1/72 s later.
    auto interval = [](double wait) { return (std::ceil(wait * 72 - 1e-9) + 1) / 72; };
    // 0.2 s is 14.4 frames, which rounds up to 15 and gains one, so 16/72 or about 0.222 s. The
    // tolerance of a quarter frame makes a slip of a single frame fail.
    EXPECT_NEAR(events[1].second - events[0].second, interval(0.2), 0.25 / 72);
    // Here 0.05 s is 3.6 frames, rounded up to 4 and then 5, so about 0.069 s.
    EXPECT_NEAR(events[2].second - events[1].second, interval(0.05), 0.25 / 72);
    // After the release, a new pull is a fresh burst from no heat.
    std::size_t repull = 0;
    while (repull < events.size() && events[repull].second < t0 + 6.5 - 1e-6) ++repull;
    // The index is now that of the first event from the second pull on; the tiny slack absorbs
    // rounding in the logged time.
    ASSERT_LT(repull, events.size());
    EXPECT_EQ(events[repull].first, "shot");
    EXPECT_NEAR(events[repull].second, t0 + 6.5, 1.5 / 72);
    std::size_t overheat2 = 0;
    // Heat left over from the first burst would make this count smaller.
    EXPECT_EQ(shotsBefore(repull, "overheat", overheat2), limit + 1);
    const auto summary = json::parse(game->SummaryJson());
    EXPECT_EQ(summary["shots"], std::count_if(events.begin(), events.end(), [](auto& e) { return e.first == "shot"; }));
    EXPECT_EQ(summary["overheats"].get<int>(), static_cast<int>(Lines("overheat").size()));
}

// Puts each kind of enemy shot right at the player's head and checks that the death names both the
// kind of shooter and the shot object.
TEST_F(SessionEventsTest, AnEnemyShotThatReachesThePlayerIsTheCauseOfDeathByItsShooter) {
    const struct {
        const char* shot;
        const char* cause;
    } cases[] = {{"DisparoDron", "drone shot"},
                 {"DisparoTorreta", "turret shot"},
                 {"DisparoMina", "mine"},
                 {"ProyectilMortero", "shell"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause);
        LaunchLoggedRun(6);
        player().inmortal = false;
        const platform::GameObject* shot = nullptr;
        // Only direct children of the templates' root are searched, by name; a renamed template
        // leaves the pointer null and stops the test below.
        for (int i = 0; i < game->world().TemplatesRoot().childCount(); ++i)
            if (game->world().TemplatesRoot().GetChild(i)->gameObject().name == c.shot)
                shot = &game->world().TemplatesRoot().GetChild(i)->gameObject();
        ASSERT_NE(shot, nullptr);
        // Placed 0.4 ahead of the head and turned half round, so that it faces back at the player
        // and arrives within the few frames run.
        platform::PrefabPool::Current().Spawn(*shot, player().cabeza->position() + platform::Vector3(0, 0, 0.4f),
                                              platform::Quaternions::Euler(0, 180, 0));
        Frames(3);
        const auto deaths = Lines("death");
        ASSERT_EQ(deaths.size(), 1u);
        EXPECT_EQ(deaths[0]["cause"], c.cause);
        EXPECT_EQ(deaths[0]["with"], c.shot);
        // The summary groups deaths under the same cause text that the log line carries.
        EXPECT_EQ(json::parse(game->SummaryJson())["deathsBy"][c.cause], 1);
    }
}

// Something of `Owner` the player stands in: a solid box on a child, as the models carry their harmful volumes.
template <class Owner>
void ThingAt(platform::World& world, const platform::Vector3& at, const char* name) {
    auto& owner = world.CreateGameObject(std::string(name) + "Owner");
    // The controller is needed only for its presence above the box, as what the cause is worked
    // out from; switched off, it does not act by itself.
    owner.AddComponent<Owner>().setEnabled(false);
    // The box sits on the child, so the death line must give the child's name, not that of the
    // owner.
    auto& part = world.CreateGameObject(name, &owner.transform());
    part.transform().setPosition(at);
    part.AddComponent<platform::BoxCollider>();
}

// A piece known by its name alone (hammers, door leaves, trap cubes), under a bare holder.
void Named(platform::World& world, const platform::Vector3& at, const char* name) {
    // The holder carries no controller, which leaves the piece's own name as the only clue to the
    // cause.
    auto& holder = world.CreateGameObject("Holder");
    auto& part = world.CreateGameObject(name, &holder.transform());
    part.transform().setPosition(at);
    part.AddComponent<platform::BoxCollider>();
}

TEST_F(SessionEventsTest, TouchingAnEnemyOrAMovingPieceIsTheCauseOfDeathByIt) {
    using Place = void (*)(platform::World&, const platform::Vector3&, const char*);
    // "Parte" under a worm controller is a worm piece, while "Parte0" under a bare holder matches
    // no known name and falls back to the plain "obstacle".
    const struct {
        Place place;
        const char* name;
        const char* cause;
    } cases[] = {{&ThingAt<ControladorMina>, "Cuerpo", "mine"},
                 {&ThingAt<ControladorMortero>, "Base", "mortar"},
                 {&ThingAt<ControladorGusano>, "Parte", "worm piece"},
                 {&ThingAt<ControladorOjoAsesino>, "Globo", "eye"},
                 {&ThingAt<ControladorLaser>, "Rayo", "laser"},
                 {&ThingAt<ControladorObstaculos2>, "Cubo1", "sliding cube"},
                 {&ThingAt<ControladorObstaculos8>, "Pala", "fan"},
                 {&ThingAt<ControladorObstaculos27Fixed>, "Peso", "pendulum"},
                 {&ThingAt<ControladorObstaculos30>, "Flotante1", "sphere"},
                 {&ThingAt<RotacionEnCadena>, "Barra", "chain"},
                 {&Named, "MartilloCabeza", "hammer"},
                 {&Named, "puertaDerecha", "door"},
                 {&Named, "CuboTrampa1", "trap cube"},
                 {&Named, "Parte0", "obstacle"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause);
        LaunchLoggedRun(6);
        player().inmortal = false;
        // The same height above the player's origin as the wall of the first test, measured after
        // the launch because each case has a new world.
        c.place(game->world(), player().transform().position() + platform::Vector3(0, 1.15f, 0), c.name);
        Frames(2);
        const auto deaths = Lines("death");
        ASSERT_EQ(deaths.size(), 1u);
        EXPECT_EQ(deaths[0]["cause"], c.cause);
        EXPECT_EQ(deaths[0]["with"], c.name);
        EXPECT_EQ(json::parse(game->SummaryJson())["deathsBy"][c.cause], 1);
    }
}

TEST_F(SessionEventsTest, AMineOfTheRingThatReachesThePlayerBlowsUpAndItsBlastIsTheCauseOfDeath) {
    LaunchLoggedRun(16);
    player().inmortal = false;
    // A mine of the nearest segment's pool, woken 12 units ahead of the head and in its sight.
    platform::GameObject* mina = nullptr;
    // Takes the first sleeping mine found, since later ones are skipped once the pointer is set.
    // The segment keeps ownership, so the pointer is good only while this run lasts.
    for (const auto& tramo : player().managerTramos->tramos)
        for (const auto& go : tramo->minas)
            if (!mina && go && !go->activeSelf()) mina = go.get();
    ASSERT_NE(mina, nullptr);
    mina->SetActive(true);
    mina->transform().setPosition(player().cabeza->position() + platform::Vector3(0, 0, 12));
    // Waits at most 360 frames, five seconds, and stops at the first death so that no later event
    // mixes in.
    for (int i = 0; i < 5 * 72 && Lines("death").empty(); ++i) Frames(1);
    const auto deaths = Lines("death");
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_EQ(deaths[0]["cause"], "mine");
    // Inactive children are searched too, because a mine that has blown up may have switched its
    // parts off.
    EXPECT_TRUE(mina->GetComponentInChildren<ControladorMina>(true)->muerto) << "it blew up on arrival";
}

TEST_F(SessionEventsTest, AHandsOffRunOverATrapPadIsLoggedAndCountedAsTheSummarySays) {
    // Level 5 brings the trap pads, one in front of the middle passage where a hands-off run goes.
    LaunchLoggedRun(5);
    const auto traps = [&] { return json::parse(game->SummaryJson())["traps"].get<int>(); };
    // The limit is 200 seconds of play. The loop ends at the first trap, and running out of time
    // is caught by the check for at least one.
    for (int i = 0; i < 72 * 200 && traps() == 0; ++i) Frames(1);
    EXPECT_EQ(Lines("trap").size(), static_cast<std::size_t>(traps()));
    ASSERT_GE(traps(), 1);
    // Doors opened on the way, if any, are counted as they are logged.
    const auto s = json::parse(game->SummaryJson());
    // A way of opening doors that the summary does not list counts as zero.
    EXPECT_EQ(Lines("door").size(), static_cast<std::size_t>(s["doors"].value("pad", 0) +
                                                              s["doors"].value("proximity", 0) +
                                                              s["doors"].value("switch", 0)));
}

TEST_F(SessionEventsTest, TheWorstFrameLeavesTheFirstOut) {
    LaunchLoggedRun(1);
    EXPECT_EQ(game->worstFrameMs(), 0) << "only the first frame has run";
    // A million milliseconds is far above any real frame, so it must become the worst; the 1 ms
    // noted afterwards must not replace it.
    game->NoteFrameWallTime(1e6);
    EXPECT_EQ(game->worstFrameMs(), 1e6);
    game->NoteFrameWallTime(1);
    EXPECT_EQ(json::parse(game->SummaryJson())["worstFrameMs"], 1e6) << "the longest so far";
}

}  // namespace
