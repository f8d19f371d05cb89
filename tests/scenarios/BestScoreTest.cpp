/*
 * Plays whole runs through the game fixture and checks, from the JSON summary, that the score
 * follows from the run's counters and that a level's best survives a worse run. The best is
 * followed through a preferences file that two launches share.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/store/Prefs.h"
#include "support/GameFixture.h"

using namespace game;
using game::testing::GameFixture;

namespace {

int HalfToEven(double x) { return static_cast<int>(std::nearbyint(x)); }

// The summary's score is its formula over the summary's own counters.
void ExpectFormula(const nlohmann::json& s) {
    // Where the rounding happens matters: tramosCompletados is rounded before its weight,
    // arcosBonusObtenidos after it. A tramosCompletados of 2.5 adds 80 * 2 = 160, not 200.
    const int formula = 60 * s["dronesDestruidos"].get<int>() +
                        80 * HalfToEven(s["tramosCompletados"].get<double>()) +
                        HalfToEven(150.0f * s["arcosBonusObtenidos"].get<float>()) +
                        20 * s["esferaBonusObtenidas"].get<int>() + 40 * s["targetsDestridos"].get<int>();
    EXPECT_EQ(s["score"].get<int>(), formula) << s.dump();
}

class BestScore : public GameFixture {};

TEST_F(BestScore, ACompletedRunSetsTheLevelsBestAndAWorseRunLeavesIt) {
    RunOptions o;
    // Both launches use this path, which is how the second run comes to know the first one's best.
    o.prefsPath = FreshPrefsPath().string();
    o.level = 1;
    o.autopilot = true;
    o.seed = 3;
    obstaclesKill = true;
    Launch(o);
    // Stops at the first completion, or after 16560 frames if the run never gets there.
    for (int i = 0; i < 72 * 230 && game->completions() == 0; ++i) Frames(1);
    ASSERT_EQ(game->completions(), 1);
    Seconds(1);
    const auto first = nlohmann::json::parse(game->SummaryJson());
    EXPECT_EQ(first["percentage"], 100);
    EXPECT_GT(first["dronesDestruidos"].get<int>(), 0);
    EXPECT_EQ(first["best"], first["score"]);
    EXPECT_EQ(first["bestPercentage"], 100);
    ExpectFormula(first);

    // A second run that ends early, from pause, scores less.
    o.autopilot = false;
    o.start = true;
    Launch(o);
    Seconds(10);
    // The first Escape pauses and the second leaves for the menu. The frames between them let the
    // game handle the first before the second arrives.
    Tap("Escape");
    Frames(3);
    Tap("Escape");
    Seconds(1);
    const auto second = nlohmann::json::parse(game->SummaryJson());
    ASSERT_EQ(second["state"], "enMenu");
    EXPECT_LT(second["score"].get<int>(), first["score"].get<int>());
    EXPECT_LT(second["percentage"].get<int>(), 100);
    ExpectFormula(second);
    EXPECT_EQ(second["best"], first["score"]);
    EXPECT_EQ(second["bestPercentage"], 100);
    // Reads the saved file again instead of trusting the summary. A missing key would give -1.
    platform::Prefs::Open(o.prefsPath);
    EXPECT_EQ(platform::Prefs::GetInt("RecordNivel1", -1), first["score"].get<int>());
    EXPECT_EQ(platform::Prefs::GetInt("RecordPorcentajeNivel1", -1), 100);
}

TEST_F(BestScore, TheScoreIsItsFormulaForRunsOfLevelsWithDrones) {
    for (int level : {2, 7, 12}) {
        SCOPED_TRACE(level);
        RunOptions o;
        o.level = level;
        o.autopilot = true;
        o.seed = 1;
        Launch(o);
        Seconds(60);
        const auto running = nlohmann::json::parse(game->SummaryJson());
        // The run must still be going here, or Morir below would have no run to end.
        ASSERT_EQ(running["state"], "jugando");
        EXPECT_GT(running["dronesDestruidos"].get<int>(), 0);
        // Mid-run the score is the last 32-frame cycle's; the end of the run recomputes it.
        player().Morir();
        Seconds(4);
        const auto ended = nlohmann::json::parse(game->SummaryJson());
        ExpectFormula(ended);
        EXPECT_GE(ended["dronesDestruidos"].get<int>(), running["dronesDestruidos"].get<int>());
        EXPECT_EQ(ended["best"], ended["score"]) << "a first run of the level is its best";
    }
}

}  // namespace
