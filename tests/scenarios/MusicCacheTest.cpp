#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "app/GameSession.h"
#include "support/ScopedEnv.h"

using namespace game;
namespace fs = std::filesystem;

namespace {

// A headless run waits for its track at the start, so its summary cannot depend on where the track came from: the
// synthesiser (nothing cached yet) or the cache.
TEST(MusicCache, AHeadlessRunGivesTheSameSummaryWhetherItsTrackWasCachedOrNot) {
    const fs::path root = fs::path(::testing::TempDir()) / ("vrrunner-music-cache-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const game::testing::ScopedEnv cache("VRRUNNER_CACHE_DIR", root.c_str());
    const auto run = [&](const char* name) {
        RunOptions o;
        o.headless = true;
        o.level = 6;
        o.autopilot = true;
        o.seed = 4;
        o.frames = 720;
        o.prefsPath = (root / (std::string(name) + "-prefs.json")).string();
        GameSession session(o);
        std::string error;
        EXPECT_TRUE(session.Setup(error)) << error;
        session.StepFrames(*o.frames);
        auto summary = nlohmann::json::parse(session.SummaryJson());
        summary.erase("worstFrameMs");  // wall-clock time, the one thing a run may not repeat
        return summary;
    };
    const auto synthesised = run("cold");
    ASSERT_TRUE(fs::exists(root / "music" / "level06-44100.clip"));
    ASSERT_TRUE(fs::exists(root / "music" / "menu-44100.clip"));
    const auto cached = run("warm");
    EXPECT_EQ(synthesised, cached);
    EXPECT_EQ(synthesised["state"], "jugando");
    EXPECT_GT(synthesised["musicTime"].get<double>(), 5.0);
    fs::remove_all(root);
}

}  // namespace
