#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "menu/ManagerSonidos.h"
#include "platform/audio/AudioClip.h"
#include "platform/store/Prefs.h"
#include "support/GameFixture.h"
#include "track/ManagerTramos.h"
#include "support/MonoWav.h"

using namespace game;
using game::testing::GameFixture;

namespace {

// A mono 16-bit WAV of `seconds` with a beat of low thumps, so the band levels have something to show.
void WriteWav(const std::filesystem::path& path, float seconds) {
    const std::uint32_t rate = 22050;
    game::testing::WriteMonoWav(path, rate, static_cast<std::uint32_t>(seconds * rate), [](std::uint32_t i) {
        double t = static_cast<double>(i) / rate;
        double beat = std::fmod(t, 0.5);
        double v = 0.6 * std::exp(-beat * 12) * std::sin(2 * 3.14159265 * 60 * t) + 0.1 * std::sin(2 * 3.14159265 * 880 * t);
        return static_cast<std::int16_t>(v * 30000);
    });
}

class UserMusic : public GameFixture {};

TEST_F(UserMusic, AShortOwnTrackEndsTheLevelAtTheEndSegment) {
    auto dir = std::filesystem::path(::testing::TempDir()) / "vrrunner-music";
    std::filesystem::create_directories(dir);
    WriteWav(dir / "level-01.wav", 25);
    std::filesystem::remove(dir / "level-02.wav");
    std::ofstream(dir / "level-02.wav") << "not audio at all";

    RunOptions o;
    o.musicDir = dir.string();
    o.level = 1;
    o.start = true;
    listenToMusic = true;
    Launch(o);
    Frames(1);
    player().inmortal = true;  // obstacles are not the point here: the end of the music is
    Hold("Vertical", 1);
    Seconds(1);
    EXPECT_NEAR(ManagerSonidos::instance->tiempoQueDuraLaMusica, 25, 0.01);
    for (int i = 0; i < 72 * 30 && player().estadoActual == PlayerVR::jugando; ++i) Frames(1);
    EXPECT_EQ(player().estadoActual, PlayerVR::finDeNivel);
    EXPECT_TRUE(player().managerTramos->tramoFinalPuesto);
    EXPECT_EQ(game->completions(), 1);
    EXPECT_EQ(player().nivelActual, 2);
    EXPECT_EQ(player().siguienteNivelACompletar, 2);
    // A file that does not decode is reported and the built-in track plays instead.
    EXPECT_GT(ManagerSonidos::instance->PistaDeNivel(2)->length(), 100);
}

}  // namespace
