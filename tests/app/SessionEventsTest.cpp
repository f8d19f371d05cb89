#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "flow/PlayerVR.h"
#include "mechanisms/alargarContadorTiempo.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "support/GameFixture.h"
#include "track/ManagerTramos.h"
#include "track/Obstaculo.h"

using namespace game;
using game::testing::GameFixture;
using nlohmann::json;

namespace {

class SessionEventsTest : public GameFixture {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        auto dir = std::filesystem::path(::testing::TempDir()) / "vrrunner-tests";
        std::filesystem::create_directories(dir);
        eventsPath_ = dir / ("events-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".jsonl");
    }
    void TearDown() override {
        game.reset();
        std::filesystem::remove(eventsPath_);
    }
    void LaunchLoggedRun(int level) {
        RunOptions o;
        o.level = level;
        o.start = true;
        o.eventsFile = eventsPath_.string();
        Launch(o);
        Frames(1);
    }
    // Every line of the log so far, each checked for the fields all lines carry.
    std::vector<json> Lines() {
        std::vector<json> lines;
        std::ifstream in(eventsPath_);
        long long lastFrame = 0;
        for (std::string line; std::getline(in, line);) {
            json j = json::parse(line);
            EXPECT_TRUE(j["frame"].is_number_integer() && j["t"].is_number() && j["type"].is_string()) << line;
            EXPECT_GE(j["frame"].get<long long>(), lastFrame) << "in frame order";
            lastFrame = j["frame"].get<long long>();
            lines.push_back(std::move(j));
        }
        return lines;
    }
    std::vector<json> Lines(const std::string& type) {
        std::vector<json> of;
        for (auto& j : Lines())
            if (j["type"] == type) of.push_back(j);
        return of;
    }
    // A wall the player is standing in: it touches on the next frame.
    void WallAtThePlayer() {
        auto& wall = game->world().CreateGameObject("Muro");
        wall.transform().setPosition(player().transform().position() + platform::Vector3(0, 1.15f, 0));
        wall.AddComponent<platform::BoxCollider>().isTrigger = true;
    }

    std::filesystem::path eventsPath_;
};

TEST_F(SessionEventsTest, EveryEndOfARunIsLoggedOnceAndCountedOnce) {
    const json toDeath = {{"type", "state"}, {"from", "jugando"}, {"to", "muerto"}};
    const struct {
        const char* name;
        std::function<void()> end;
        int deaths, completions;
        std::vector<json> written;  // the lines the end of the run writes, without frame and time
    } cases[] = {
        {"the countdown runs out", [this] { player().segundosParaCheckPoint = 0.001f; }, 1, 0,
         {toDeath, {{"type", "death"}, {"cause", "countdown"}}}},
        {"a wall is touched",
         [this] {
             player().inmortal = false;
             WallAtThePlayer();
         },
         1, 0, {toDeath, {{"type", "death"}, {"cause", "contact"}, {"with", "Muro"}, {"tag", "Untagged"}}}},
        {"the run is quit from pause",
         [this] {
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
         {{{"type", "state"}, {"from", "jugando"}, {"to", "finDeNivel"}}, {{"type", "completion"}, {"level", 1}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LaunchLoggedRun(1);
        ASSERT_EQ(player().estadoActual, PlayerVR::jugando);
        const std::size_t before = Lines().size();
        c.end();
        Frames(3);
        EXPECT_EQ(game->deaths(), c.deaths);
        EXPECT_EQ(game->completions(), c.completions);
        EXPECT_EQ(json::parse(game->SummaryJson())["deaths"], c.deaths);
        std::vector<json> written;
        const auto lines = Lines();
        for (std::size_t i = before; i < lines.size(); ++i) {
            if (lines[i]["type"] == "recycle") continue;
            json j = lines[i];
            j.erase("frame");
            j.erase("t");
            written.push_back(j);
        }
        EXPECT_EQ(json(written), json(c.written));
    }
}

TEST_F(SessionEventsTest, EachRecyclingStepNamesItsModuleAndArchesRefillTheCountdown) {
    LaunchLoggedRun(4);
    Hold("Vertical", 1);
    Seconds(45);
    ASSERT_EQ(player().estadoActual, PlayerVR::jugando) << "immortal, the run goes on";
    const auto recycled = Lines("recycle");
    ASSERT_EQ(static_cast<int>(recycled.size()), player().managerTramos->pasosDeReciclaje);
    ASSERT_GE(recycled.size(), 12u);
    int checkpoints = 0, sinceCheckpoint = 0;
    for (std::size_t i = 0; i < recycled.size(); ++i) {
        EXPECT_EQ(recycled[i]["step"], static_cast<int>(i) + 1);
        const std::string module = recycled[i]["module"];
        if (module == "checkpoint") {
            ++checkpoints;
            EXPECT_TRUE(checkpoints == 1 || sinceCheckpoint == 5) << "a checkpoint follows five modules";
            sinceCheckpoint = 0;
            continue;
        }
        ++sinceCheckpoint;
        bool known = false;
        for (int k = 0; k < Obstaculo::kNumeroDeTipos; ++k) known = known || module == Obstaculo::NombreTipo(k);
        EXPECT_TRUE(known) << module;
        EXPECT_FALSE(recycled[i]["design"].get<std::string>().empty());
    }
    EXPECT_GE(checkpoints, 2);
    const auto refills = Lines("refill");
    EXPECT_GE(refills.size(), 1u);
    EXPECT_LE(static_cast<int>(refills.size()), checkpoints) << "one per arch passed, none for arches ahead";
    for (const auto& r : refills)
        EXPECT_NEAR(r["countdown"].get<double>(), alargarContadorTiempo::kSegundosRecargados, 0.1);
}

TEST_F(SessionEventsTest, TheWorstFrameLeavesTheFirstOut) {
    LaunchLoggedRun(1);
    EXPECT_EQ(game->worstFrameMs(), 0) << "only the first frame has run";
    game->NoteFrameWallTime(1e6);
    EXPECT_EQ(game->worstFrameMs(), 1e6);
    game->NoteFrameWallTime(1);
    EXPECT_EQ(json::parse(game->SummaryJson())["worstFrameMs"], 1e6) << "the longest so far";
}

}  // namespace
