/*
 * Feeds key, button, axis and mouse writes into the static Input state and checks what a game
 * reads back in each frame. BeginFrame opens a frame; writes after it produce down and up edges
 * that last until the next BeginFrame, while held states and axis values carry over. Names are
 * checked against a known set, and an unknown one is logged. Since Input and Log are shared by the
 * whole process, the fixture resets Input around each test and clears the log before it.
 */
#include "platform/input/Input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include "platform/core/Log.h"

namespace platform {
namespace {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        Input::Reset();
    }
    void TearDown() override {
        Input::Reset();
        // Echo is switched back on here because the setting is static and would otherwise stay off
        // for the tests that follow.
        Log::SetEcho(true);
    }
};

// One frame of an edge scenario: what the source writes after BeginFrame, and what the game then reads.
struct Frame {
    std::vector<bool> writes;
    // Expected readings once the writes of that frame have been made in order.
    bool held, down, up;
};

// Wraps one input behind common closures, so the same edge table runs against both a key and a
// button.
struct Channel {
    const char* name;
    std::function<void(bool)> write;
    std::function<bool()> held, down, up;
};

TEST_F(InputTest, EdgesLastOneFrameAndShortTapsAreNotLost) {
    // A release in the same frame as its press is put off: the writes {true, false} read as held
    // and down, with up following in the next frame. If that next frame brings a new press, the
    // delayed up and the new down show together, giving 1, 1, 1. A key already held from before
    // and then released and pressed again gives the same three at once.
    const struct {
        const char* name;
        std::vector<Frame> frames;
    } cases[] = {
        {"press, hold, release",
         {{{true}, 1, 1, 0}, {{}, 1, 0, 0}, {{}, 1, 0, 0}, {{false}, 0, 0, 1}, {{}, 0, 0, 0}}},
        {"source repeats its state every frame",
         {{{true}, 1, 1, 0}, {{true}, 1, 0, 0}, {{false}, 0, 0, 1}, {{false}, 0, 0, 0}}},
        {"press and release within one frame", {{{true, false}, 1, 1, 0}, {{}, 0, 0, 1}, {{}, 0, 0, 0}}},
        {"press, release, press within one frame", {{{true, false, true}, 1, 1, 0}, {{}, 1, 0, 0}}},
        {"tap, then pressed again the next frame",
         {{{true, false}, 1, 1, 0}, {{true}, 1, 1, 1}, {{}, 1, 0, 0}, {{false}, 0, 0, 1}}},
        {"held, released and pressed within one frame",
         {{{true}, 1, 1, 0}, {{false, true}, 1, 1, 1}, {{}, 1, 0, 0}}},
        {"release of a key never pressed", {{{false}, 0, 0, 0}, {{}, 0, 0, 0}}},
    };
    const Channel channels[] = {
        {"key", [](bool h) { Input::SetKey(Key::LeftControl, h); }, [] { return Input::GetKey(Key::LeftControl); },
         [] { return Input::GetKeyDown(Key::LeftControl); }, [] { return Input::GetKeyUp(Key::LeftControl); }},
        {"button", [](bool h) { Input::SetButton("Fire1", h); }, [] { return Input::GetButton("Fire1"); },
         [] { return Input::GetButtonDown("Fire1"); }, [] { return Input::GetButtonUp("Fire1"); }},
    };
    for (const auto& channel : channels) {
        for (const auto& c : cases) {
            // Each case starts with nothing held; otherwise a press left over from the case before
            // would hide the first down edge.
            Input::Reset();
            for (std::size_t f = 0; f < c.frames.size(); ++f) {
                SCOPED_TRACE(std::string(channel.name) + ", " + c.name + ", frame " + std::to_string(f));
                const auto& frame = c.frames[f];
                Input::BeginFrame();
                for (bool w : frame.writes) channel.write(w);
                EXPECT_EQ(channel.held(), frame.held);
                EXPECT_EQ(channel.down(), frame.down);
                EXPECT_EQ(channel.up(), frame.up);
            }
        }
    }
    // Both channels use known names, so nothing may have been reported.
    EXPECT_TRUE(Log::Recent().empty());
}

TEST_F(InputTest, KeysAndButtonsDoNotAffectEachOther) {
    Input::BeginFrame();
    Input::SetKey(Key::A, true);
    Input::SetButton("Submit", true);
    EXPECT_TRUE(Input::GetKey(Key::A));
    EXPECT_FALSE(Input::GetKey(Key::B));
    EXPECT_FALSE(Input::GetKeyDown(Key::Z));
    EXPECT_TRUE(Input::GetButtonDown("Submit"));
    EXPECT_FALSE(Input::GetButton("Cancel"));
    // Count lies past the last real key and must simply read as not held.
    EXPECT_FALSE(Input::GetKey(Key::Count));
}

TEST_F(InputTest, ResetReleasesEverythingWithoutEdges) {
    Input::BeginFrame();
    Input::SetKey(Key::Space, true);
    Input::SetButton("Fire1", true);
    Input::SetButton("Cancel", true);
    // Pressed and released within one frame, so its release is still waiting for the next frame
    // when Reset is called.
    Input::SetButton("Cancel", false);
    Input::SetAxis("Vertical", -1.0f);
    Input::AddMouseDelta({3.0f, 4.0f});

    Input::Reset();
    EXPECT_FALSE(Input::GetKey(Key::Space));
    EXPECT_FALSE(Input::GetKeyDown(Key::Space));
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
    EXPECT_EQ(Input::mouseDelta(), glm::vec2(0.0f));
    Input::BeginFrame();
    // Space was held at the reset, yet the next frame must not report it as released.
    EXPECT_FALSE(Input::GetKeyUp(Key::Space));
    EXPECT_FALSE(Input::GetButtonUp("Fire1"));
    EXPECT_FALSE(Input::GetButtonUp("Cancel")) << "a pending release does not survive a reset";
    // A fresh press gives a down edge again, which shows that Reset cleared the held state and not
    // just what the getters return.
    Input::SetKey(Key::Space, true);
    EXPECT_TRUE(Input::GetKeyDown(Key::Space));
}

TEST_F(InputTest, EveryKnownAxisHoldsItsOwnValue) {
    const std::array<std::string_view, 14> names = {
        "Horizontal",     "Vertical",  "triggerDerecho",         "triggerIzquierdo",     "stickDerechoHorizontal",
        "stickDerechoVertical",     "stickIzquierdoHorizontal", "stickIzquierdoVertical", "clickEnTrackpad",
        "Submit",         "Cancel",    "Fire1",                  "Mouse X",              "Mouse Y"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_TRUE(Input::IsKnownName(names[i])) << names[i];
        // Values run from 0.5 to 13.5, so two axes sharing one slot would show up as a wrong
        // reading.
        Input::SetAxis(names[i], 0.5f + static_cast<float>(i));
    }
    // Two frame changes with no writes: axes keep their value, including "Mouse X" and "Mouse Y",
    // whereas mouseDelta starts again from zero.
    Input::BeginFrame();
    Input::BeginFrame();
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(Input::GetAxis(names[i]), 0.5f + static_cast<float>(i)) << names[i] << " holds across frames";
    // Its axis stands at 11.5 here, but the button of the same name keeps a state of its own.
    EXPECT_FALSE(Input::GetButton("Fire1")) << "an axis value is not a button press";
    EXPECT_TRUE(Log::Recent().empty());
}

TEST_F(InputTest, UnknownNamesReadZeroAndAreReportedOnceEach) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
        EXPECT_FALSE(Input::GetButtonDown("Jump"));
        // The write is dropped: in the next round GetAxis still returns zero.
        Input::SetAxis("Jump", 1.0f);
        Input::SetButton("horizontal", true);
        EXPECT_FALSE(Input::GetButton("horizontal")) << "names are case-sensitive";
    }
    const auto lines = Log::Recent();
    // Fifteen uses of unknown names leave two lines, one per name, in the order in which each was
    // first used.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("warning: "), std::string::npos);
    EXPECT_NE(lines[0].find("'Jump'"), std::string::npos);
    EXPECT_NE(lines[1].find("'horizontal'"), std::string::npos);
    EXPECT_FALSE(Input::IsKnownName("Jump"));
}

TEST_F(InputTest, MouseDeltaAccumulatesWithinAFrameOnly) {
    Input::BeginFrame();
    Input::AddMouseDelta({1.0f, -2.0f});
    Input::AddMouseDelta({0.5f, 4.0f});
    // The sums 1 + 0.5 and -2 + 4 are exact in binary floating point, so comparing for equality is
    // sound.
    EXPECT_EQ(Input::mouseDelta(), glm::vec2(1.5f, 2.0f));
    Input::BeginFrame();
    EXPECT_EQ(Input::mouseDelta(), glm::vec2(0.0f));
}

}  // namespace
}  // namespace platform
