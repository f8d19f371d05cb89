/*
 * Runs the vrrunner program with real argument strings and judges it by its exit status, its
 * output and the files it writes; one test also calls RunOptions directly. Tests that look at
 * messages pass true to RunVrRunner and, where the run succeeds, take the JSON summary from the
 * last line of the output. Files go to one temporary folder that the tests share, so each test
 * uses preferences of its own, and a leftover that could mislead a test is removed first.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/RunOptions.h"
#include "content/Soundtrack.h"
#include "support/JsonLines.h"
#include "support/VrRunner.h"
#include "support/MonoWav.h"
#include "support/ScopedEnv.h"

namespace {

using game::testing::RunVrRunner;
using game::testing::VrRunnerResult;

// The folder stays between calls and tests, and creating it again does no harm. A file from an
// earlier run may therefore still be at the returned path.
std::string TempPath(const std::string& name) {
    auto dir = std::filesystem::path(::testing::TempDir()) / "vrrunner-cli";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// A final newline adds no empty line, so "a\n" counts as one line, while a blank line in the
// middle counts as a line.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A mono 16-bit WAV of `seconds` at 8 kHz: a quiet hum.
void WriteWav(const std::filesystem::path& path, double seconds) {
    const std::uint32_t rate = 8000;
    // The samples climb from 0 to 3950 in steps of 50 and start over every 80 samples, 100 times a
    // second. Five seconds make 40000 samples.
    game::testing::WriteMonoWav(path, rate, static_cast<std::uint32_t>(seconds * rate),
                                [](std::uint32_t i) { return i % 80 * 50; });
}

using game::testing::ScopedEnv;

TEST(CommandLine, BadOptionsAndUnreadableInputExitWithStatus2AndOneMessage) {
    const std::string fifo = TempPath("input.fifo");
    // mkfifo fails on an existing path, so a FIFO left by an earlier run has to go first.
    std::filesystem::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string big = TempPath("big-input.txt");
    // One byte over 4 MiB, the smallest size that is refused.
    std::ofstream(big) << std::string((4 << 20) + 1, '#');
    const std::string longLine = TempPath("long-line.txt");
    std::ofstream(longLine) << "0 axis Vertical -1\n1 key " << std::string(5000, 'x') << "\x1b[2J 1\n";
    const std::string prefs = " --prefs " + TempPath("bad-options-prefs.json");
    // Each expected text is only a part of the message, so it can stop before wording that comes
    // from the system. The lower limit of --seconds is about one frame: 1/72 s is given as 0.014,
    // and --fps 1000 brings it down to 0.001. The refused seed 18446744073709551616 is 2^64, one
    // more than 64 bits can hold.
    const std::pair<std::string, std::string> cases[] = {
        {"--headless --bogus", "The following argument was not expected: --bogus"},
        {"--headless --level 31", "--level must be between 1 and 30 (got '31')"},
        {"--headless --level abc", "--level must be between 1 and 30 (got 'abc')"},
        {"--headless --frames abc", "--frames must be between 1 and 10000000 (got 'abc')"},
        {"--headless --frames 0", "--frames must be between 1 and 10000000 (got '0')"},
        {"--headless --frames 10000001", "--frames must be between 1 and 10000000 (got '10000001')"},
        {"--headless --seconds 2 --frames 3", "--seconds excludes --frames"},
        {"--headless --seconds 1e-9", "--seconds must be between 0.014 and 100000 (got '1e-9')"},
        {"--headless --fps 1000 --seconds 1e-9", "--seconds must be between 0.001 and 100000"},
        {"--headless --seconds 1e300", "--seconds must be between 0.014 and 100000 (got '1e300')"},
        {"--headless --seconds nan", "--seconds must be between"},
        {"--headless --seconds -5", "--seconds must be between"},
        {"--headless --fps nan", "--fps must be between 10 and 1000 (got 'nan')"},
        {"--headless --fps inf", "--fps must be between 10 and 1000 (got 'inf')"},
        {"--headless --seed 18446744073709551616",
         "--seed must be between 0 and 18446744073709551615 (got '18446744073709551616')"},
        {"--headless --seed -1", "--seed must be between 0 and 18446744073709551615 (got '-1')"},
        {"--headless --width 10", "--width must be between 64 and 7680 (got '10')"},
        {"--headless --quality best", "--quality must be one of muyBaja, baja, normal, alta, ultra (got 'best')"},
        {"--headless --prefs ''", "--prefs needs a path"},
        {"--screenshot ''", "--screenshot needs a file name"},
        {"--headless --trace ''", "--trace needs a file"},
        {"--headless --events ''", "--events needs a file"},
        {"--headless --music ''", "--music needs a folder"},
        {"--headless --music /nonexistent/music", "--music: '/nonexistent/music' is not a folder"},
        {"--headless --input ''", "--input needs a file"},
        {"--headless --input /nonexistent/input.txt",
         "cannot read input file '/nonexistent/input.txt': No such file or directory"},
        {"--headless --input /dev/zero", "cannot read input file '/dev/zero': it is a device, not a regular file"},
        {"--headless --input " + fifo, "cannot read input file '" + fifo + "': it is a FIFO, not a regular file"},
        {"--headless --input " + big, "cannot read input file '" + big + "': larger than 4 MiB"},
        {"--headless --input " + longLine, longLine + ":2: unknown key '" + std::string(77, 'x') + "...'"},
        {"--headless --trace /nonexistent/trace.jsonl", "cannot write trace file '/nonexistent/trace.jsonl': "},
        {"--headless --events /nonexistent/events.jsonl", "cannot write events file '/nonexistent/events.jsonl': "},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(args);
        // A case that tests --prefs itself must not get a second one appended. The others do, so
        // they stay away from the user's own preferences.
        const VrRunnerResult r = RunVrRunner(args + (args.find("--prefs") == std::string::npos ? prefs : ""), true);
        EXPECT_EQ(r.status, 2);
        const auto lines = LinesOf(r.out);
        // Has to stop the test on a mismatch, because the checks below read the first line.
        ASSERT_EQ(lines.size(), 1u) << r.out;
        // rfind with position 0 looks only at the start of the line, so this demands the prefix.
        EXPECT_EQ(lines[0].rfind("vrrunner: ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(message), std::string::npos) << lines[0];
        EXPECT_LE(lines[0].size(), 200u) << "short";
    }
    std::string bad = TempPath("bad-input.txt");
    std::ofstream(bad) << "0 axis Vertical -1\n1 key NoSuchKey 1\n";
    VrRunnerResult r = RunVrRunner("--headless --input " + bad + prefs, true);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find(":2:"), std::string::npos) << r.out;
}

TEST(CommandLine, AHeadlessRunPrintsOneJsonSummary) {
    std::string prefs = TempPath("summary-prefs.json");
    // Without preferences from an earlier run, the run starts from the same state every time.
    std::filesystem::remove(prefs);
    std::string input = TempPath("forward.txt");
    std::ofstream(input) << "# hold forward from half a second\n0.5 axis Vertical 1\n";
    VrRunnerResult r = RunVrRunner("--headless --level 2 --start --frames 144 --seed 3 --input " + input +
                                   " --prefs " + prefs);
    ASSERT_EQ(r.status, 0) << r.out;
    // parse throws if anything but white space surrounds the JSON value, so this also proves that
    // nothing else was printed.
    auto j = nlohmann::json::parse(r.out);
    for (const char* key : {"frames", "state", "level", "position", "speed", "timeScale", "countdown", "recycled",
                            "deaths", "completions", "worstFrameMs"})
        EXPECT_TRUE(j.contains(key)) << key;
    EXPECT_EQ(j["frames"], 144);  // two seconds: still in the empty first segment of the run
    EXPECT_EQ(j["state"], "jugando");
    EXPECT_EQ(j["level"], 2);
    EXPECT_GT(j["position"][2].get<double>(), 5);
    EXPECT_NEAR(j["countdown"].get<double>(), 18, 0.1);
    EXPECT_EQ(j["bands"].size(), 8u);
    EXPECT_GT(j["musicLength"].get<double>(), 100);
}

TEST(CommandLine, TraceAndEventsGoToTheirFilesAndAgreeWithTheSummary) {
    const std::string trace = TempPath("trace.jsonl"), events = TempPath("events.jsonl");
    const std::string prefs = TempPath("trace-prefs.json");
    std::filesystem::remove(prefs);
    // Straight ahead without steering on level 3: the run ends against something, and the game goes on.
    VrRunnerResult r = RunVrRunner("--headless --level 3 --start --seconds 30 --seed 5 --trace " + trace +
                                   " --events " + events + " --prefs " + prefs);
    ASSERT_EQ(r.status, 0) << r.out;
    const auto summary = nlohmann::json::parse(r.out);  // stdout holds the summary alone

    const auto traced = game::testing::ReadJsonLines(trace);
    ASSERT_EQ(traced.size(), 30u) << "one line per second";
    // worstFrameMs is the worst so far, so it may rise or stay but never fall from one line to the
    // next. The first line has no predecessor and is compared with 0.
    for (std::size_t i = 0; i < traced.size(); ++i) {
        EXPECT_NEAR(traced[i]["t"].get<double>(), static_cast<double>(i + 1), 1e-6);
        EXPECT_GE(traced[i]["worstFrameMs"].get<double>(), i > 0 ? traced[i - 1]["worstFrameMs"].get<double>() : 0.0);
    }
    // The last trace line falls on the end of the 30 seconds, so it has seen the same frames as
    // the summary.
    EXPECT_EQ(traced.back()["worstFrameMs"], summary["worstFrameMs"]);

    const auto logged = game::testing::ReadJsonLines(events);
    int deaths = 0, completions = 0, recycled = 0;
    for (const auto& e : logged) {
        // Asserted before the fields are read, because reading a missing key from a const JSON
        // object is undefined behaviour.
        ASSERT_TRUE(e.contains("frame") && e.contains("t") && e.contains("type")) << e;
        // Each comparison adds 1 or 0, so the three sums count the events of each type.
        deaths += e["type"] == "death";
        completions += e["type"] == "completion";
        recycled += e["type"] == "recycle";
    }
    ASSERT_FALSE(logged.empty());
    // The time is copied from the event itself, so any value passes. The other fields must match
    // exactly, and an extra field would fail.
    EXPECT_EQ(logged.front(), (nlohmann::json{{"frame", 1}, {"t", logged.front()["t"]}, {"type", "state"},
                                              {"from", "enMenu"}, {"to", "jugando"}}));
    // Without at least one death, the comparison below could pass as 0 against 0.
    EXPECT_GE(summary["deaths"].get<int>(), 1);
    EXPECT_EQ(deaths, summary["deaths"]);
    EXPECT_EQ(completions, summary["completions"]);
    EXPECT_EQ(recycled, summary["recycled"]);
}

TEST(CommandLine, AScreenshotWithoutALengthIsTakenOnceTheOpeningFadeIsOver) {
    const std::string prefs = " --prefs " + TempPath("screenshot-prefs.json");
    // An empty length leaves the choice to the program: 2 s of black and 1 s of clearing are 216
    // frames, and up to 288 are accepted. A length given with --frames is kept exactly, even if
    // the picture is still black.
    const struct {
        const char* length;
        long long minFrames, maxFrames;
    } cases[] = {
        {"", 3 * 72, 4 * 72},  // black for 2 s, clearing for 1 s
        {"--frames 1", 1, 1},
        {"--frames 30", 30, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string png = TempPath("shot.png");
        // A picture left by the previous case would satisfy the existence check below.
        std::filesystem::remove(png);
        VrRunnerResult r = RunVrRunner("--screenshot " + png + " --width 160 --height 90 " + c.length + prefs, true);
        // Not every machine can draw off-screen. This exact failure skips the test, while any
        // other nonzero status fails it.
        if (r.status == 1 && r.out.find("cannot draw off-screen") != std::string::npos)
            GTEST_SKIP() << "no off-screen context here: " << r.out;
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_TRUE(std::filesystem::exists(png));
        const auto summary = nlohmann::json::parse(LinesOf(r.out).back());
        EXPECT_GE(summary["frames"].get<long long>(), c.minFrames);
        EXPECT_LE(summary["frames"].get<long long>(), c.maxFrames);
    }
}

TEST(CommandLine, AnOwnTrackTooShortForALevelIsRefusedAndTheBuiltInOnePlays) {
    const auto dir = std::filesystem::path(TempPath("short-music"));
    std::filesystem::create_directories(dir);
    // Five seconds is well under the 20 that a track must last.
    WriteWav(dir / "level-01.wav", 5);
    VrRunnerResult r = RunVrRunner("--headless --level 1 --start --frames 144 --music " + dir.string() +
                                       " --prefs " + TempPath("short-music-prefs.json"),
                                   true);
    ASSERT_EQ(r.status, 0) << r.out;
    int mentions = 0;
    // Counts the lines that name the file, so a warning given twice would fail as surely as none
    // at all.
    for (const auto& line : LinesOf(r.out)) mentions += line.find("level-01.wav") != std::string::npos;
    EXPECT_EQ(mentions, 1) << r.out;
    EXPECT_NE(r.out.find("lasts 5.0 s; a track must last at least 20.0 s; level 1 plays its built-in track"),
              std::string::npos)
        << r.out;
    // More than 100 s can only be the built-in track, not the file of 5 s.
    EXPECT_GT(nlohmann::json::parse(LinesOf(r.out).back())["musicLength"].get<double>(), 100);
}

TEST(CommandLine, WithoutAWindowTheAutopilotPlaysTheLevelUnlessTheRunWasDescribed) {
    // autopilotAdded is what FallBackToHeadless answers, and autopilot is how the option stands
    // afterwards. They differ in the last case, where it was on already. Level, seed and mute
    // leave the whole-level run in place, while start, input, seconds and frames each keep the
    // autopilot from being added. With start or input and no length, the run lasts 60 s, or 4320
    // frames.
    const struct {
        const char* name;
        std::function<void(game::RunOptions&)> given;
        bool autopilotAdded, autopilot;
        long long frames;
    } cases[] = {
        {"nothing", [](game::RunOptions&) {}, true, true, std::llround(game::RunOptions::kWholeLevelSeconds * 72)},
        {"a level, a seed, no sound", [](game::RunOptions& o) { o.level = 4, o.seed = 9, o.mute = true; }, true, true,
         std::llround(game::RunOptions::kWholeLevelSeconds * 72)},
        {"--start", [](game::RunOptions& o) { o.start = true; }, false, false, 60 * 72},
        {"--input", [](game::RunOptions& o) { o.inputFile = "x"; }, false, false, 60 * 72},
        {"--seconds", [](game::RunOptions& o) { o.seconds = 5; }, false, false, 5 * 72},
        {"--frames", [](game::RunOptions& o) { o.frames = 7; }, false, false, 7},
        {"--autopilot --seconds", [](game::RunOptions& o) { o.autopilot = true, o.seconds = 9; }, false, true, 9 * 72},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game::RunOptions o;
        c.given(o);
        EXPECT_EQ(o.FallBackToHeadless(), c.autopilotAdded);
        EXPECT_TRUE(o.headless);
        EXPECT_EQ(o.autopilot, c.autopilot);
        EXPECT_EQ(o.FrameCount(), c.frames);
    }
    // The run without a window must outlast the longest level and its celebration, or it would be
    // cut off before the level is over. A longer track added later would fail here.
    float longest = 0;
    for (int level = 1; level <= game::Soundtrack::kLevels; ++level)
        longest = std::max(longest, game::Soundtrack::LevelLengthSeconds(level));
    constexpr double kCelebration = 21;  // after the last segment, before the menu is back
    EXPECT_GT(game::RunOptions::kWholeLevelSeconds, longest + kCelebration) << longest;

    // A display that is named but does not answer is said so in one line, and the run goes on headless.
    ScopedEnv display("DISPLAY", ":987");
    // Cleared as well, so that a Wayland session on the machine cannot provide the window instead.
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    VrRunnerResult r = RunVrRunner("--frames 3 --prefs " + TempPath("stale-display-prefs.json"), true);
    ASSERT_EQ(r.status, 0) << r.out;
    const auto lines = LinesOf(r.out);
    // One line for the message and one for the summary; anything more would break the promise of a
    // single message.
    ASSERT_EQ(lines.size(), 2u) << r.out;
    EXPECT_EQ(lines[0], "vrrunner: DISPLAY=:987 does not answer; running headless");
    EXPECT_EQ(nlohmann::json::parse(lines[1])["frames"], 3);
}

}  // namespace
