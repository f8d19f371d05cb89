#include <gtest/gtest.h>

#include "app/DesktopHeadControl.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "support/GameFixture.h"

using namespace game;

namespace {

class DesktopLook : public game::testing::GameFixture {};

// The mouse turns the head by its motion, the pad's right stick at a rate: a gamepad aims at menu buttons too.
TEST_F(DesktopLook, TheMouseAndTheRightStickTurnTheHead) {
    Launch();
    Frames(2);
    DesktopHeadControl look(game->world());
    platform::Input::AddMouseDelta({25, 0});
    look.OnInput(game->world());
    EXPECT_NEAR(player().cabeza->localEulerAngles().y, 25 * look.sensitivity, 1e-3f);
    platform::Input::BeginFrame();
    platform::Input::SetAxis("stickDerechoHorizontal", -1);
    platform::Input::SetAxis("stickDerechoVertical", 0.5f);
    look.OnInput(game->world());
    const float dt = platform::Time::unscaledDeltaTime();
    const platform::Vector3 e = player().cabeza->localEulerAngles();
    EXPECT_NEAR(e.y, 25 * look.sensitivity - look.stickSpeed * dt, 1e-3f) << "left with the stick";
    EXPECT_NEAR(e.x, 360 - 0.5f * look.stickSpeed * dt, 1e-3f) << "up: a negative pitch";
    platform::Input::SetAxis("stickDerechoHorizontal", 0);
    platform::Input::SetAxis("stickDerechoVertical", 0);
}

}  // namespace
