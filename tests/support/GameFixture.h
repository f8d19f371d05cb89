#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/GameSession.h"
#include "flow/PlayerVR.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/ScriptedInput.h"

namespace game::testing {

// The whole main scene, headless at 72 Hz, with its own preferences file and scripted input added on the fly.
class GameFixture : public ::testing::Test {
protected:
    static std::filesystem::path FreshPrefsPath() {
        static std::atomic<int> counter{0};
        auto dir = std::filesystem::path(::testing::TempDir()) / "vrrunner-tests";
        std::filesystem::create_directories(dir);
        auto path = dir / ("prefs-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".json");
        std::filesystem::remove(path);
        return path;
    }

    // An empty folder for one launch's records files, inside the test process's own data folder.
    static std::filesystem::path FreshDataDir() {
        static std::atomic<int> counter{0};
        const char* processData = std::getenv("XDG_DATA_HOME");
        const auto base = processData && *processData ? std::filesystem::path(processData)
                                                      : std::filesystem::path(::testing::TempDir()) / "vrrunner-tests";
        auto dir = base / ("launch-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(dir);
        return dir;
    }

    // `addSystems` runs on the new World before the scene is built, as a front end's does.
    void Launch(RunOptions options = {}, const std::function<void(platform::World&)>& addSystems = {}) {
        options.headless = true;
        options.silentMusic = !listenToMusic;
        if (options.prefsPath.empty()) options.prefsPath = FreshPrefsPath().string();
        if (options.dataDir.empty()) options.dataDir = FreshDataDir().string();
        game = std::make_unique<GameSession>(options);
        std::string error;
        ASSERT_TRUE(game->Setup(error, addSystems)) << error;
        // The track's obstacles would end runs that test something else; contact tests turn this off.
        if (PlayerVR::instance) PlayerVR::instance->inmortal = !obstaclesKill;
    }
    // Launches and starts a run on `level` on the first frame.
    void LaunchRun(int level = 1) {
        RunOptions o;
        o.level = level;
        o.start = true;
        Launch(o);
        Frames(1);
    }

    void Frames(long long n) { game->StepFrames(n); }
    void Seconds(double s) { game->StepSeconds(s); }
    PlayerVR& player() { return *PlayerVR::instance; }

    // Input changes take effect on the next frame.
    double Next() const { return game->scriptTime() + 0.5 / game->options().fps; }
    void Hold(const char* axis, float value) {
        game->script().Add(Next(), platform::ScriptedInput::Kind::Axis, axis, value);
    }
    void Tap(const char* key) {
        game->script().Add(Next(), platform::ScriptedInput::Kind::Key, key, 1);
        game->script().Add(Next() + 1.0 / game->options().fps, platform::ScriptedInput::Kind::Key, key, 0);
    }

    std::unique_ptr<GameSession> game;
    // Synthesise the real tracks (slow); otherwise silent stand-ins of the same lengths.
    bool listenToMusic = false;
    // Touching an obstacle kills, as in the game (otherwise the player is immortal).
    bool obstaclesKill = false;
};

}  // namespace game::testing
