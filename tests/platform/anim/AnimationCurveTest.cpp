/*
 * Pins down the arithmetic of animation curves: values between keys, values outside the key range
 * under each wrap mode, automatic tangents, and the insertion of keys. A key is written as time,
 * value, in tangent and out tangent, and the expected values are those of a cubic Hermite segment
 * between two keys. Curves are plain values here, so no world or frame stepping is needed.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/anim/AnimationCurve.h"

using namespace platform;

namespace {

// Takes the curve by value and returns the changed copy, so a table row can set both wrap modes in
// one expression.
AnimationCurve Wrapped(AnimationCurve c, AnimationCurve::WrapMode pre, AnimationCurve::WrapMode post) {
    c.preWrapMode = pre;
    c.postWrapMode = post;
    return c;
}

TEST(AnimationCurve, EvaluatesKnownValues) {
    using W = AnimationCurve::WrapMode;
    struct Case {
        const char* name;
        AnimationCurve curve;
        float time;
        float expected;
    };
    // With flat tangents the share of the way is 3t² - 2t³: at t = 0.25 that is 0.1875 - 0.03125 =
    // 0.15625. Over the span 2 to 4, time 2.5 is also t = 0.25, giving 10 + 10 * 0.15625 =
    // 11.5625. The bump has equal end values, so its height comes from the tangents alone: 0.125 *
    // 1 + 0.125 * 1 = 0.25.
    const Case cases[] = {
        {"linear tangents interpolate linearly", AnimationCurve::Linear(0, 0, 2, 4), 0.5f, 1.0f},
        {"linear at its last key", AnimationCurve::Linear(0, 0, 2, 4), 2.0f, 4.0f},
        {"clamped before the first key", AnimationCurve::Linear(0, 0, 2, 4), -1.0f, 0.0f},
        {"clamped after the last key", AnimationCurve::Linear(0, 0, 2, 4), 3.0f, 4.0f},
        {"flat tangents ease in", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
        {"flat tangents pass the middle", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
        {"flat tangents ease out", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.75f, 0.84375f},
        {"ease over a shifted span", AnimationCurve::EaseInOut(2, 10, 4, 20), 2.5f, 11.5625f},
        {"tangents alone raise a bump", AnimationCurve{{0, 0, 0, 1}, {1, 0, -1, 0}}, 0.5f, 0.25f},
        {"constant", AnimationCurve::Constant(0, 1, 3), 0.5f, 3.0f},
        {"a step holds its key", AnimationCurve::Steps({{0, 1}, {1, 0}, {2, 1}}), 0.99f, 1.0f},
        {"a step switches on its key", AnimationCurve::Steps({{0, 1}, {1, 0}, {2, 1}}), 1.0f, 0.0f},
        {"post loop", Wrapped(AnimationCurve::Linear(0, 0, 1, 1), W::Clamp, W::Loop), 2.25f, 0.25f},
        {"post ping-pong", Wrapped(AnimationCurve::Linear(0, 0, 1, 1), W::Clamp, W::PingPong), 1.25f, 0.75f},
        {"pre loop", Wrapped(AnimationCurve::Linear(0, 0, 1, 1), W::Loop, W::Clamp), -0.25f, 0.75f},
        {"pre ping-pong", Wrapped(AnimationCurve::Linear(0, 0, 1, 1), W::PingPong, W::Clamp), -0.25f, 0.25f},
        {"no keys", AnimationCurve(), 5.0f, 0.0f},
        {"one key everywhere", AnimationCurve{{1, 7, 0, 0}}, -3.0f, 7.0f},
    };
    // The wrap rows fold the time into the range 0 to 1 before evaluating: looping turns 2.25 into
    // 0.25 and -0.25 into 0.75, while ping-pong mirrors 1.25 to 0.75 and -0.25 to 0.25.
    for (const Case& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-5f) << c.name;
}

TEST(AnimationCurve, SmoothTangentsFollowTheDataWithoutOvershoot) {
    struct Case {
        const char* name;
        AnimationCurve curve;
        float lo, hi;                             // no sample may leave this range
        std::function<bool(float, float)> order;  // holds between consecutive samples on [0, 3]
    };
    // Used for the peak, which rises and then falls, so only its range can be checked.
    auto any = [](float, float) { return true; };
    const Case cases[] = {
        {"a peak stays the maximum", AnimationCurve::Smooth({{0, 0}, {1, 1}, {2, 0.5f}, {3, 0.5f}}), 0, 1, any},
        {"a steep rise stays monotonic", AnimationCurve::Smooth({{0, 0}, {1, 0.1f}, {2, 5}, {3, 5.2f}}), 0, 5.2f,
         [](float a, float b) { return b >= a - 1e-6f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float previous = c.curve.Evaluate(0);
        // 300 steps of 0.01 cover the whole span from 0 to 3; the 1e-6 margins allow for float
        // rounding.
        for (int i = 1; i <= 300; ++i) {
            float v = c.curve.Evaluate(i * 0.01f);
            EXPECT_GE(v, c.lo - 1e-6f);
            EXPECT_LE(v, c.hi + 1e-6f);
            EXPECT_TRUE(c.order(previous, v)) << "at " << i * 0.01f;
            previous = v;
        }
    }
    // Between its neighbours a smooth key is not flat, so motion through it does not stop.
    AnimationCurve rise = AnimationCurve::Smooth({{0, 0}, {1, 1}, {2, 2}});
    EXPECT_NEAR(rise.keys()[1].outTangent, 1.0f, 1e-6f);
}

TEST(AnimationCurve, AddKeyKeepsOrderAndResmoothsNeighbours) {
    AnimationCurve c;
    EXPECT_EQ(c.AddKey(2, 2), 0);
    // AddKey returns the index the key landed on. Time 0 sorts before time 2, so this is 0 again
    // and the earlier key moves to index 1.
    EXPECT_EQ(c.AddKey(0, 0), 0);
    EXPECT_EQ(c.keys()[1].outTangent, 0.0f);  // an end key is flat
    EXPECT_EQ(c.AddKey(1, 1.5f), 1);
    // A second key at an existing time is refused with -1, and the value 1.5 already there stays.
    EXPECT_EQ(c.AddKey(1, 9), -1);
    ASSERT_EQ(c.length(), 3);
    EXPECT_EQ(c.keys()[1].value, 1.5f);
    EXPECT_NEAR(c.keys()[1].inTangent, 1.0f, 1e-6f);  // (2 - 0) / (2 - 0), within the no-overshoot limit

    // Given tangents are the author's: a neighbour arriving later does not change them.
    AnimationCurve given;
    given.AddKey(Keyframe{0, 0, 5, 5});
    given.AddKey(1, 1);
    given.AddKey(-1, -1);
    // Index 1 is the key given at time 0, because the key at time -1 was inserted in front of it.
    EXPECT_EQ(given.keys()[1].inTangent, 5.0f);
    EXPECT_EQ(given.keys()[1].outTangent, 5.0f);
}

}  // namespace
