#include <gtest/gtest.h>

#include <filesystem>

#include "platform/render/ImageStats.h"
#include "platform/render/RenderStats.h"
#include "platform/render/gl/OffscreenRenderer.h"
#include "support/GameFixture.h"

using namespace game;
using game::testing::GameFixture;
using platform::Color;

namespace {

constexpr int kWidth = 480, kHeight = 270;

class MainScenePicture : public GameFixture {
protected:
    // Draws the current frame; skips the test where no off-screen context exists.
    bool Draw(const char* name, platform::ImageStats*& stats) {
        std::string error;
        if (!renderer_.created() && !renderer_.Create(kWidth, kHeight, error)) {
            skipReason_ = error;
            return false;
        }
        renderer_.Render(game->world());
        auto dir = std::filesystem::path(VR_TEST_OUTPUT_DIR) / "scenes";
        std::filesystem::create_directories(dir);
        renderer_.SavePNG(dir / (std::string(name) + ".png"), error);
        stats_ = std::make_unique<platform::ImageStats>(renderer_.ReadRGBA(), kWidth, kHeight);
        stats = stats_.get();
        return true;
    }
    platform::OffscreenRenderer renderer_;
    std::unique_ptr<platform::ImageStats> stats_;
    std::string skipReason_;
};

TEST_F(MainScenePicture, TheStartSegmentAndTheCorridorAreDrawnInTheLevelsColours) {
    Launch();
    Seconds(3.5);  // past the opening fade
    platform::ImageStats* menu = nullptr;
    if (!Draw("menu", menu)) GTEST_SKIP() << skipReason_;
    EXPECT_GT(menu->LumaVariance(), 1e-4) << "a uniform frame";
    EXPECT_GT(menu->DistinctColors(), 50);
    // The floor fills the lower middle of the view with level 1's blue-violet.
    Color floor = menu->Mean({kWidth / 4, kHeight * 3 / 4, kWidth / 2, kHeight / 4});
    EXPECT_GT(floor.b, floor.r);
    EXPECT_GT(floor.b, 0.05f) << "no floor colour";
    // The corridor's glowing corner strips run into the distance.
    EXPECT_GT(menu->CountNear({0.1f, 0.9f, 1, 1}, 0.2f), 100);
    EXPECT_LE(renderer_.stats().drawCalls, 200);

    LaunchRun(3);
    Hold("Vertical", 0.5f);
    Seconds(3);
    platform::ImageStats* run = nullptr;
    ASSERT_TRUE(Draw("run-level3", run));
    Color runFloor = run->Mean({kWidth / 4, kHeight * 3 / 4, kWidth / 2, kHeight / 4});
    EXPECT_GT(runFloor.r, runFloor.b) << "level 3 recolours the shared floor red";
    EXPECT_GT(run->LumaVariance(), 1e-4);
    EXPECT_LE(renderer_.stats().drawCalls, 200);
}

TEST_F(MainScenePicture, TheDeathCracksTheScreenAndTheCelebrationShowsRobotsAndConfetti) {
    LaunchRun(2);
    Seconds(3.5);  // past the opening fade, whose first wait is in game time
    player().Morir();
    Seconds(1.9);
    platform::ImageStats* death = nullptr;
    if (!Draw("death", death)) GTEST_SKIP() << skipReason_;
    // The crack lines are near white, nothing else in the corridor is.
    EXPECT_GT(death->CountNear({0.95f, 0.95f, 1, 1}, 0.12f), 200);

    LaunchRun(1);
    Frames(5);
    player().NivelCompletado();
    Seconds(6);
    platform::ImageStats* party = nullptr;
    ASSERT_TRUE(Draw("celebration", party));
    EXPECT_GT(party->DistinctColors(), 100);
    EXPECT_GT(party->LumaVariance(), 1e-4);
}

TEST_F(MainScenePicture, TheOpeningFadeStartsBlack) {
    Launch();
    Frames(10);
    platform::ImageStats* start = nullptr;
    if (!Draw("opening", start)) GTEST_SKIP() << skipReason_;
    Color mean = start->Mean();
    EXPECT_LT(mean.r + mean.g + mean.b, 0.01f);
}

}  // namespace
