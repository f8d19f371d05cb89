/*
 * Parses timed input scripts and replays them into Input, checking the error texts, the file
 * limits and the order of changes. Each script line gives a time in seconds and a key, axis,
 * button or aim change; Apply carries out those that have come due by the time it is given. Key,
 * axis and button changes are read back through Input, while the aim point is read from the script
 * itself. Parse and LoadFile report failure through an empty result and an error string, whereas
 * Add returns false and logs.
 */
#include "platform/input/ScriptedInput.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <locale>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/store/TempDir.h"

namespace platform {
namespace {

class ScriptedInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        Input::Reset();
    }
    void TearDown() override {
        Input::Reset();
        Log::SetEcho(true);
    }
    // A parse error is recorded as a test failure, and an empty script is returned so that the
    // caller never dereferences an empty result.
    ScriptedInput Parsed(std::string_view text) {
        std::string error;
        auto script = ScriptedInput::Parse(text, error);
        EXPECT_TRUE(script) << error;
        return script ? std::move(*script) : ScriptedInput{};
    }
    // BeginFrame has to come first: it ends the old edges, so that the script's writes count as
    // edges of this frame.
    void Frame(ScriptedInput& script, double seconds) {
        Input::BeginFrame();
        script.Apply(seconds);
    }
};

TEST_F(ScriptedInputTest, BadLinesAreRejectedNamingTheLineAndTheProblem) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"0.5 axis Vertical", "input:1: expected '<seconds> key|axis|button <name> <value>'"},
        {"1 key Escape", "input:1: expected"},
        {"1", "input:1: expected"},
        {"abc key Escape 1", "input:1: bad time 'abc'"},
        {"1,5 key Escape 1", "input:1: bad time '1,5'"},
        {"nan key Escape 1", "input:1: bad time 'nan'"},
        {"1e999 key Escape 1", "input:1: bad time '1e999'"},
        {"-1 key Escape 1", "input:1: time must be a number of seconds >= 0, got -1"},
        {"1 keys Escape 1", "input:1: unknown kind 'keys' (expected key, axis, button or aim)"},
        {"1 aim 1 2", "input:1: expected '<seconds> aim <x> <y> <z>' or '<seconds> aim off'"},
        {"1 aim 1 2 3 4", "input:1: expected '<seconds> aim <x> <y> <z>'"},
        {"1 aim 1 nan 3", "input:1: expected '<seconds> aim <x> <y> <z>'"},
        {"1 aim on", "input:1: expected '<seconds> aim <x> <y> <z>'"},
        {"-2 aim 0 0 0", "input:1: time must be a number of seconds >= 0, got -2"},
        {"1 Key Escape 1", "input:1: unknown kind 'Key'"},
        {"1 key Foo 1", "input:1: unknown key 'Foo'"},
        {"1 key return 1", "input:1: unknown key 'return'"},
        {"1 axis Jump 0.5", "input:1: unknown axis 'Jump'"},
        {"1 button Fire2 1", "input:1: unknown button 'Fire2'"},
        {"1 axis Mouse  X 1", "input:1: unknown axis 'Mouse  X'"},
        {"1 axis Vertical x", "input:1: bad value 'x' for axis 'Vertical'"},
        {"1 axis Vertical 1,5", "input:1: bad value '1,5' for axis 'Vertical'"},
        {"1 axis Vertical inf", "input:1: bad value 'inf'"},
        {"1 key Escape yes", "input:1: bad value 'yes' for key 'Escape'"},
        {"# intro\n\n0 key Escape 1\r\n  \n1 key Foo 1 # typo\n2 key Bar 1", "input:5: unknown key 'Foo'"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ScriptedInput::Parse(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << "for '" << c.text << "' got: " << error;
    }
}

TEST_F(ScriptedInputTest, AnAimHoldsItsPointUntilTheNextAimLineOrOff) {
    std::string error;
    auto script = ScriptedInput::Parse("0.5 aim 1 2.5 -3\n1 aim off\n2 aim 0 1 5 # start button\n", error);
    ASSERT_TRUE(script) << error;
    // Applied without BeginFrame, since the aim is held by the script and not by Input.
    script->Apply(0.2);
    EXPECT_FALSE(script->aim());
    script->Apply(0.6);
    ASSERT_TRUE(script->aim());
    EXPECT_EQ(*script->aim(), platform::Vector3(1, 2.5f, -3));
    script->Apply(0.9);
    EXPECT_TRUE(script->aim()) << "it holds";
    // The time given is inclusive: a line for 1.0 takes effect at exactly 1.0.
    script->Apply(1.0);
    EXPECT_FALSE(script->aim());
    // Jumps past the line for 2 s, which still applies.
    script->Apply(3);
    EXPECT_EQ(*script->aim(), platform::Vector3(0, 1, 5));
}

TEST_F(ScriptedInputTest, LoadFileNamesTheFileInErrors) {
    test::TempDir dir;
    std::string error;
    EXPECT_FALSE(ScriptedInput::LoadFile(dir / "x", error));
    EXPECT_EQ(error, "cannot read input file '" + (dir / "x").string() + "': No such file or directory");

    const auto bad = dir / "input.txt";
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // LoadFile opens it.
    std::ofstream(bad) << "0 key Return 1\n0.1 key Return 0\n3 key Foo 1\n";
    EXPECT_FALSE(ScriptedInput::LoadFile(bad, error));
    // In messages about a file's content the path stands where Parse puts "input", followed by the
    // line number.
    EXPECT_EQ(error, bad.string() + ":3: unknown key 'Foo'");

    const auto good = dir / "good.txt";
    std::ofstream(good) << "0 key Return 1\n";
    const auto script = ScriptedInput::LoadFile(good, error);
    ASSERT_TRUE(script) << error;
    EXPECT_EQ(script->changes().size(), 1u);
}

TEST_F(ScriptedInputTest, OnlyARegularFileOfAtMost4MiBIsRead) {
    test::TempDir dir;
    const auto fifo = dir / "fifo";
    // Nobody opens this FIFO for writing, so a plain blocking open for reading would hang the
    // test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto big = dir / "big.txt";
    {
        // Its own block closes the stream, and so flushes it, before the file is loaded.
        std::ofstream out(big);
        const std::string line = "0 axis Vertical 1\n";
        // The condition lets through one line more than fits: with 18-byte lines and a limit of 4
        // MiB, 233017 lines come to 4194306 bytes, 2 over.
        for (std::size_t n = 0; n <= ScriptedInput::kMaxFileBytes; n += line.size()) out << line;
    }
    const auto atLimit = dir / "at-limit.txt";
    {
        std::string text = "0 axis Vertical 1\n";
        // Pads the file to exactly the limit with one long comment line, so it must load and yield
        // a single change.
        text += std::string(ScriptedInput::kMaxFileBytes - text.size(), '#');
        std::ofstream(atLimit) << text;
    }
    const struct {
        std::filesystem::path path;
        const char* error;  // null: it loads
    } cases[] = {
        {fifo, "it is a FIFO, not a regular file"},  // and no wait for a writer
        {"/dev/zero", "it is a device, not a regular file"},
        {dir.path(), "it is a folder, not a regular file"},
        {big, "larger than 4 MiB"},
        {atLimit, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        std::string error;
        const auto script = ScriptedInput::LoadFile(c.path, error);
        if (!c.error) {
            ASSERT_TRUE(script) << error;
            EXPECT_EQ(script->changes().size(), 1u);
            continue;
        }
        EXPECT_FALSE(script);
        // The whole message is compared, so the path and the reason must both be exact.
        EXPECT_EQ(error, "cannot read input file '" + c.path.string() + "': " + c.error);
    }
}

TEST_F(ScriptedInputTest, ErrorsQuoteAShortPrintableExcerptOfTheLine) {
    const std::string longName(300, 'x');
    const struct {
        // Compared in full. A long excerpt is cut to 77 characters plus "...", 80 in total, and
        // unprintable bytes appear as \x and two hex digits. The case with a zero byte passes its
        // length, 15, because a string built from the bare literal would end at that byte.
        std::string text;
        std::string error;
    } cases[] = {
        {"1 key " + longName + " 1", "input:1: unknown key '" + std::string(77, 'x') + "...'"},
        {"1 key Esc\x1b[2J\a\x7f 1", "input:1: unknown key 'Esc\\x1b[2J\\x07\\x7f'"},
        {std::string("1\0 key Escape 1", 15), "input:1: bad time '1\\x00' (seconds)"},
        {"1 axis Vertical 1e5\x9b", "input:1: bad value '1e5\\x9b' for axis 'Vertical'"},
        {std::string(500, 'y'), "input:1: expected '<seconds> key|axis|button <name> <value>' or '<seconds> aim "
                                "<x> <y> <z>', got '" + std::string(77, 'y') + "...'"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ScriptedInput::Parse(c.text, error));
        EXPECT_EQ(error, c.error);
    }
}

TEST_F(ScriptedInputTest, ReplaysInTimeOrderAndValuesHoldUntilChanged) {
    auto script = Parsed(
        "# unsorted, with comments and odd spacing\n"
        "2    key Escape 1   # quit later\n"
        "0.5 axis Vertical -1\n"
        "0.5 axis Vertical -0.25   # same time: the later line wins\n"
        "1 button Fire1 1\n"
        "1.0 button Fire1 0\n"
        "\t0 axis Mouse X 3\r\n"
        "3 key Escape 0\n"
        "+1.5 axis Horizontal 1e-1\n"
        "0.25 key LeftControl 0.5\n");

    const auto changes = script.changes();
    // Ten lines, of which the first is only a comment.
    ASSERT_EQ(changes.size(), 9u);
    for (std::size_t i = 1; i < changes.size(); ++i) EXPECT_LE(changes[i - 1].seconds, changes[i].seconds);
    // It stands seventh in the text but has the earliest time.
    EXPECT_EQ(changes[0].name, "Mouse X");

    const struct {
        // Each row is a frame time and what Input must then read. Fire1 is pressed and released at
        // 1 s, so the frame at 1.0 sees held and down, and the up edge follows at 1.1. The frame
        // at 2.0 also picks up the Horizontal change of 1.5, which had no frame of its own. The
        // Escape release of 3 s is applied at 9.0.
        double time;
        float vertical, horizontal, mouseX;
        bool control, fire, fireDown, fireUp, escape, escapeDown;
    } frames[] = {
        {0.0, 0.0f, 0.0f, 3.0f, false, false, false, false, false, false},
        {0.3, 0.0f, 0.0f, 3.0f, true, false, false, false, false, false},
        {0.5, -0.25f, 0.0f, 3.0f, true, false, false, false, false, false},
        {0.99, -0.25f, 0.0f, 3.0f, true, false, false, false, false, false},
        {1.0, -0.25f, 0.0f, 3.0f, true, true, true, false, false, false},
        {1.1, -0.25f, 0.0f, 3.0f, true, false, false, true, false, false},
        {2.0, -0.25f, 0.1f, 3.0f, true, false, false, false, true, true},
        {2.5, -0.25f, 0.1f, 3.0f, true, false, false, false, true, false},
        {9.0, -0.25f, 0.1f, 3.0f, true, false, false, false, false, false},
    };
    for (const auto& f : frames) {
        SCOPED_TRACE(f.time);
        // Holds before every row, the last included, because the change at 3 s stays outstanding
        // until the frame at 9.0.
        EXPECT_FALSE(script.finished());
        Frame(script, f.time);
        EXPECT_EQ(Input::GetAxis("Vertical"), f.vertical);
        EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), f.horizontal);
        EXPECT_EQ(Input::GetAxis("Mouse X"), f.mouseX);
        EXPECT_EQ(Input::GetKey(Key::LeftControl), f.control) << "any nonzero value holds a key";
        EXPECT_EQ(Input::GetButton("Fire1"), f.fire);
        EXPECT_EQ(Input::GetButtonDown("Fire1"), f.fireDown);
        EXPECT_EQ(Input::GetButtonUp("Fire1"), f.fireUp);
        EXPECT_EQ(Input::GetKey(Key::Escape), f.escape);
        EXPECT_EQ(Input::GetKeyDown(Key::Escape), f.escapeDown);
    }
    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(Log::Recent().empty());
}

TEST_F(ScriptedInputTest, ChangesAtTheSameTimeKeepTheirLineOrder) {
    std::string text;
    // Spreads 60 lines over the times 0 to 4 in mixed order, twelve each, with the line number as
    // the value. Within one time the values must therefore rise, which holds only if sorting keeps
    // equal times in line order.
    for (int line = 0; line < 60; ++line)
        text += std::to_string((line * 7) % 5) + " axis Horizontal " + std::to_string(line) + "\n";
    auto script = Parsed(text);
    const auto changes = script.changes();
    ASSERT_EQ(changes.size(), 60u);
    for (std::size_t i = 1; i < changes.size(); ++i) {
        ASSERT_LE(changes[i - 1].seconds, changes[i].seconds);
        if (changes[i - 1].seconds == changes[i].seconds) {
            ASSERT_LT(changes[i - 1].value, changes[i].value) << i;
        }
    }
    Frame(script, 2.0);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 56.0f) << "the last line for time 2 wins";
}

TEST_F(ScriptedInputTest, ChangesAddedInCodeJoinTheTimelineAndLateOnesStillApply) {
    auto script = Parsed("1 axis Horizontal 1\n");
    EXPECT_TRUE(script.Add(0.0, ScriptedInput::Kind::Key, "Return", 1.0f));
    // Press and release share time 0: the first frame shows the down edge, and Input holds the
    // release back until the next one.
    EXPECT_TRUE(script.Add(0.0, ScriptedInput::Kind::Key, "Return", 0.0f));
    Frame(script, 0.0);
    EXPECT_TRUE(Input::GetKeyDown(Key::Return));
    Frame(script, 1.0);
    EXPECT_TRUE(Input::GetKeyUp(Key::Return));
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);

    // The script has already played up to 1.0, so this change lies in its past. Adding it makes
    // finished() false again until the next Apply takes it.
    EXPECT_TRUE(script.Add(0.5, ScriptedInput::Kind::Axis, "Horizontal", -1.0f));
    EXPECT_FALSE(script.finished());
    Frame(script, 1.1);
    EXPECT_EQ(Input::GetAxis("Horizontal"), -1.0f) << "a change for a time already passed applies next";

    EXPECT_FALSE(script.Add(2.0, ScriptedInput::Kind::Button, "Jump", 1.0f));
    EXPECT_FALSE(script.Add(-0.1, ScriptedInput::Kind::Key, "Return", 1.0f));
    EXPECT_EQ(Log::Recent().size(), 2u);
    EXPECT_TRUE(Log::Contains("error: scripted input: unknown button 'Jump'"));
    // Refused changes never enter the timeline, so nothing is left to play.
    EXPECT_TRUE(script.finished());
}

TEST_F(ScriptedInputTest, NumbersDoNotDependOnTheLocale) {
    struct CommaDecimal : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    // The new locale takes ownership of the facet and deletes it, so there is no matching delete
    // here.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    std::string error;
    auto script = ScriptedInput::Parse("0.25 axis Vertical -0.5\n", error);
    // Restored before any assertion: a failing ASSERT_TRUE leaves the function at once and would
    // keep the decimal comma in force for later tests.
    std::locale::global(previous);
    ASSERT_TRUE(script) << error;
    // Both numbers are exact in binary. A parser that followed the global locale would not take
    // the point as the decimal sign and could not arrive at them.
    EXPECT_EQ(script->changes()[0].seconds, 0.25);
    EXPECT_EQ(script->changes()[0].value, -0.5f);
}

}  // namespace
}  // namespace platform
