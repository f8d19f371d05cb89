/*
 * Checks the extra height given to a seated player, first as a plain function of head height, then
 * through the running game. There the lift is stored on its first valid measurement, so the order
 * of the calls within the second test matters: each one depends on what earlier ones stored.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "flow/ConfortVR.h"
#include "flow/PlayerVR.h"
#include "support/GameFixture.h"

using namespace game;
using game::testing::GameFixture;

namespace {

// The lift is what is missing to 1.7: a head at 0.9 gets 0.8, one at 1.95 gets 0 and not -0.25.
// NaN and infinity also give 0.
TEST(ConfortVRAltura, TheLiftBringsATrackedHeadUpToStandingHeightAndNeverLowersIt) {
    const struct {
        float cabeza, extra;
    } casos[] = {{1.2f, 0.5f}, {0.9f, 0.8f}, {1.7f, 0}, {1.95f, 0}, {std::numeric_limits<float>::quiet_NaN(), 0},
                 {std::numeric_limits<float>::infinity(), 0}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cabeza);
        EXPECT_NEAR(ConfortVR::AlturaExtraPara(c.cabeza), c.extra, 1e-6f);
    }
    EXPECT_EQ(ConfortVR::AlturaExtraSentado(1.2f), 0) << "no player, no lift";
}

class Sentado : public GameFixture {
protected:
    ConfortVR& confort() { return *ConfortVR::instance; }
};

TEST_F(Sentado, TheLiftIsMeasuredOnceThenHeldUntilTheNextRunAndIsZeroWhenOff) {
    Launch();
    Frames(2);
    ASSERT_TRUE(ConfortVR::instance);
    EXPECT_EQ(ConfortVR::AlturaExtraSentado(1.2f), 0) << "off by default";

    confort().CambiarSentado(true);
    // The zero reading must not be stored as the measurement, or the next call could not return
    // 0.5.
    EXPECT_EQ(ConfortVR::AlturaExtraSentado(0), 0) << "a head on the floor is not tracked yet";
    EXPECT_NEAR(ConfortVR::AlturaExtraSentado(1.2f), 0.5f, 1e-6f);
    // Ducking or leaning keeps the same lift, so the view still moves with the head.
    EXPECT_NEAR(ConfortVR::AlturaExtraSentado(0.95f), 0.5f, 1e-6f);
    EXPECT_NEAR(ConfortVR::AlturaExtraSentado(1.4f), 0.5f, 1e-6f);

    Tap("Return");
    Frames(3);
    ASSERT_EQ(player().estadoActual, PlayerVR::jugando);
    EXPECT_NEAR(ConfortVR::AlturaExtraSentado(1.1f), 0.6f, 1e-6f) << "a new run measures again";
    player().ActivarDesactivarPause();
    player().ActivarDesactivarPause();
    ASSERT_EQ(player().estadoActual, PlayerVR::jugando);
    // Measuring again at 1.3 would give 0.4, so 0.6 shows that the value from 1.1 was kept.
    EXPECT_NEAR(ConfortVR::AlturaExtraSentado(1.3f), 0.6f, 1e-6f) << "a pause is no new run";

    confort().CambiarSentado(false);
    EXPECT_EQ(ConfortVR::AlturaExtraSentado(1.1f), 0);
}

}  // namespace
