/*
 * Turns the argument vector into RunOptions in two passes. CLI11 first matches the names, writing
 * flags and most strings straight into the options and leaving numbers as text in locals. A Checks
 * object then parses those texts, tests ranges and combinations, and keeps the first problem it
 * meets, so the order of the checks decides which message the user sees. By the time Exit is
 * returned the options may already be partly filled, so they count only when the result is Run.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

#include "flow/PlayerVR.h"
#include "menu/ManagerCalidad.h"
#include "platform/core/NumberText.h"
#include "platform/core/Printable.h"
#include "records/Validation.h"

namespace game {

namespace {

constexpr double kMinFps = 10, kMaxFps = 1000;
constexpr double kMaxSeconds = 100000;
constexpr long long kMaxFrames = 10'000'000;
constexpr int kMinWidth = 64, kMaxWidth = 7680, kMinHeight = 64, kMaxHeight = 4320;
constexpr std::size_t kShownChars = 40;  // of a bad value repeated in a message

// A bound as people write it: 1000, 0.014.
std::string Shown(double x) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.3f", x);
    // The format writes three digits after a decimal separator, so trimming zeros stops there and
    // cannot eat into a whole number: 1000.000 becomes "1000." and then "1000", while 0.014 stays
    // as it is.
    std::string s(buffer);
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

// Checks the values given as text, first problem first; each problem is one short line.
class Checks {
public:
    // Leaves `out` untouched when the option was not given, the text is bad or an earlier problem
    // is pending, so the caller's default survives. `lowShown` replaces the lower bound in the
    // message only; the test still uses `low`. The bounds and `out` must share one type T.
    template <class T>
    void Range(const CLI::Option* given, const char* name, const std::string& text, T low, T high, T& out,
               std::string_view lowShown = {}) {
        if (!problem.empty() || !*given) return;
        T value{};
        // NaN fails both comparisons, so it falls through to the message just as text that does
        // not parse.
        if (platform::NumberText::Parse(text, value) && value >= low && value <= high) {
            out = value;
            return;
        }
        const std::string lo = lowShown.empty() ? ShownNumber(low) : std::string(lowShown);
        problem = std::string(name) + " must be between " + lo + " and " + ShownNumber(high) + " (got '" +
                  platform::Printable::Excerpt(text, kShownChars) + "')";
    }
    // An option given with an empty value would otherwise pass for one left out, since later code
    // tests these strings with empty().
    void NotEmpty(const CLI::Option* given, const char* name, const std::string& text, const char* what) {
        if (problem.empty() && *given && text.empty()) problem = std::string(name) + " needs " + what;
    }
    // Keeps the first problem and drops later ones, so callers may go on checking without looking
    // at the state.
    void Fail(std::string what) {
        if (problem.empty()) problem = std::move(what);
    }
    std::string problem;

private:
    template <class T>
    static std::string ShownNumber(T x) {
        // std::to_string would print a floating bound with six decimals, such as 1000.000000.
        if constexpr (std::is_floating_point_v<T>)
            return Shown(x);
        else
            return std::to_string(x);
    }
};

}  // namespace

CommandLine::Result CommandLine::Parse(int argc, const char* const* argv, RunOptions& o, int& exitCode,
                                       std::string& message) {
    CLI::App app{"VR Runner: a runner with shooting. Without --headless it opens the desktop window.", "vrrunner"};
    // Numbers are taken as text and checked here: one short message each, NaN and overflow included.
    std::string level, seconds, frames, seed, fps, width, height, quality;
    app.add_flag("--headless", o.headless, "Run without window or sound device and print a JSON summary");
    auto* levelOpt =
        app.add_option("--level", level, "Select this level (1-30); it starts even when locked")->type_name("N");
    auto* secondsOpt =
        app.add_option("--seconds", seconds, "Length of the run in simulated real seconds (default 60)")
            ->type_name("S");
    auto* framesOpt =
        app.add_option("--frames", frames, "Length of the run in frames at the fixed frame rate")->type_name("F");
    // Giving both makes app.parse throw a ParseError, so at most one of the two lengths gets past
    // the parsing.
    secondsOpt->excludes(framesOpt);
    auto* seedOpt = app.add_option("--seed", seed, "Random seed (0 to 2^64-1)")->type_name("K");
    auto* inputOpt = app.add_option("--input", o.inputFile,
                                    "Scripted input: lines '<seconds> key|axis|button <name> <value>'")
                         ->type_name("FILE");
    app.add_flag("--start", o.start, "Press Return on the first frame");
    app.add_flag("--autopilot", o.autopilot, "Start the selected level and play that one run by itself");
    auto* fpsOpt = app.add_option("--fps", fps, "Fixed frame rate of a headless run (10-1000 Hz)")->type_name("HZ");
    auto* prefsOpt =
        app.add_option("--prefs", o.prefsPath, "Preferences file to use instead of the user's")->type_name("PATH");
    auto* traceOpt =
        app.add_option("--trace", o.traceFile, "Write one JSON line per second of real time to this file")
            ->type_name("FILE");
    auto* eventsOpt =
        app.add_option("--events", o.eventsFile, "Write one JSON line per event a player notices to this file")
            ->type_name("FILE");
    auto* screenshotOpt =
        app.add_option("--screenshot", o.screenshot,
                       "Run headless and write the last frame, drawn off-screen, to this PNG (by default just after "
                       "the opening fade)")
            ->type_name("FILE.png");
    auto* tvOpt =
        app.add_option("--screenshot-tv", o.screenshotTv,
                       "Run headless and write the spectator camera's picture of that last frame to this PNG")
            ->type_name("FILE.png");
    auto* qualityOpt =
        app.add_option("--quality", quality,
                       "Effect level for this launch (muyBaja, baja, normal, alta, ultra); never stored")
            ->type_name("NAME");
    app.add_flag("--mute", o.mute, "No sound, with the same playheads");
    auto* musicOpt = app.add_option("--music", o.musicDir,
                                    "Folder of your own level tracks (level-NN.ogg/.flac/.wav/.mp3)")
                         ->type_name("DIR");
    auto* widthOpt = app.add_option("--width", width, "Window or picture width in pixels (64-7680)")->type_name("W");
    auto* heightOpt =
        app.add_option("--height", height, "Window or picture height in pixels (64-4320)")->type_name("H");
    // Held as text because RunOptions::RecordsService has to interpret it before o.records can be
    // set.
    std::string records;
    auto* recordsOpt =
        app.add_option("--records", records,
                       "Leaderboards: local (default, a file in the data folder), off, or a shared server "
                       "http://host:port; without it the stored setting \"recordsServidor\" decides")
            ->type_name("local|off|URL");
    auto* recordsNameOpt =
        app.add_option("--records-name", o.recordsName,
                       "Your name on the leaderboards for this launch (the stored setting \"recordsNombre\" and then "
                       "your login name otherwise)")
            ->type_name("NAME");
    auto* xrOpt = app.add_flag("--xr", o.xr,
                               "Headless: play on the OpenXR runtime (drawn with EGL); a window tries it by itself");
    auto* noXrOpt = app.add_flag("--no-xr", o.noXr, "A window stays on the desktop even with a headset");
    auto* dataOpt =
        app.add_option("--data", o.dataDir, "Folder of the records files instead of $XDG_DATA_HOME/vrrunner")
            ->type_name("DIR");
    // CallForHelp derives from ParseError, so its handler has to stand first; the other way round
    // --help would end with status 2 and an error line.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        message = app.help();
        exitCode = 0;
        return Result::Exit;
    } catch (const CLI::ParseError& e) {
        message = std::string("vrrunner: ") + e.what() + " (see --help)";
        exitCode = 2;
        return Result::Exit;
    }

    Checks check;
    check.Range(levelOpt, "--level", level, 1, PlayerVR::cantidadMaximaNiveles, o.level);
    // Has to precede the --seconds check, whose lower bound is computed from o.fps. If this one
    // fails, o.fps keeps its earlier value and the --seconds check is skipped because a problem is
    // pending.
    check.Range(fpsOpt, "--fps", fps, kMinFps, kMaxFps, o.fps);
    double runSeconds = 0;
    // At least one whole frame at the chosen rate.
    const double oneFrame = 1.0 / o.fps;
    // The shown bound is rounded up to a millisecond so that typing it back is accepted. At 30 Hz
    // a frame lasts 0.03333 s: plain rounding would show 0.033, which is below the limit, while
    // the ceiling gives 34 / 1000 and shows 0.034.
    check.Range(secondsOpt, "--seconds", seconds, oneFrame, kMaxSeconds, runSeconds,
                Shown(std::ceil(oneFrame * 1000) / 1000));
    long long runFrames = 0;
    check.Range(framesOpt, "--frames", frames, 1LL, kMaxFrames, runFrames);
    // The ULL suffix gives both bounds the type of the seed, which the template needs to deduce
    // one T; the 1LL for --frames does the same.
    check.Range(seedOpt, "--seed", seed, 0ULL, std::numeric_limits<unsigned long long>::max(), o.seed);
    check.Range(widthOpt, "--width", width, kMinWidth, kMaxWidth, o.width);
    check.Range(heightOpt, "--height", height, kMinHeight, kMaxHeight, o.height);
    check.NotEmpty(inputOpt, "--input", o.inputFile, "a file");
    check.NotEmpty(prefsOpt, "--prefs", o.prefsPath, "a path");
    check.NotEmpty(traceOpt, "--trace", o.traceFile, "a file");
    check.NotEmpty(eventsOpt, "--events", o.eventsFile, "a file");
    check.NotEmpty(screenshotOpt, "--screenshot", o.screenshot, "a file name");
    check.NotEmpty(tvOpt, "--screenshot-tv", o.screenshotTv, "a file name");
    check.NotEmpty(musicOpt, "--music", o.musicDir, "a folder");
    if (*qualityOpt) {
        // A negative result marks an unknown name. It may stay in o.quality, but then a problem is
        // recorded and the result is Exit.
        o.quality = ManagerCalidad::CalidadDeNombre(quality);
        if (o.quality < 0)
            check.Fail("--quality must be one of muyBaja, baja, normal, alta, ultra (got '" +
                       platform::Printable::Excerpt(quality, kShownChars) + "')");
    }
    // An empty value was already reported by NotEmpty, so the folder test is left to real paths.
    if (*musicOpt && !o.musicDir.empty()) {
        std::error_code ec;
        // The error_code overload returns false instead of throwing, so a missing folder ends in
        // this message too.
        if (!std::filesystem::is_directory(o.musicDir, ec))
            check.Fail("--music: '" + o.musicDir + "' is not a folder");
    }
    check.NotEmpty(dataOpt, "--data", o.dataDir, "a folder");
    if (*dataOpt && !o.dataDir.empty()) {
        std::error_code ec;
        // Unlike --music, a path that does not exist passes here; only one that exists as
        // something other than a folder is refused.
        if (std::filesystem::exists(o.dataDir, ec) && !std::filesystem::is_directory(o.dataDir, ec))
            check.Fail("--data: '" + platform::Printable::Excerpt(o.dataDir, kShownChars) + "' is not a folder");
    }
    if (*recordsOpt) {
        std::string problem;
        // On failure the result is empty and `problem` holds the reason, worded to follow the
        // option name.
        if (auto service = RunOptions::RecordsService(records, problem))
            o.records = *service;
        else
            check.Fail("--records " + problem + " (got '" + platform::Printable::Excerpt(records, kShownChars) + "')");
    }
    // NameProblem returns an empty string for an acceptable name. An empty name is passed to it as
    // well, since --records-name has no NotEmpty check.
    if (*recordsNameOpt)
        if (const std::string problem = records::NameProblem(o.recordsName); !problem.empty())
            check.Fail("--records-name: " + problem + " (got '" +
                       platform::Printable::Excerpt(o.recordsName, kShownChars) + "')");
    // Combinations are tested after the single values, so a bad value is reported before a clash
    // between options.
    if (*xrOpt && *noXrOpt) check.Fail("--xr and --no-xr exclude each other");
    if (*xrOpt && o.autopilot) check.Fail("--autopilot aims with the desktop view and cannot play with --xr");
    if (*xrOpt && (!o.screenshot.empty() || !o.screenshotTv.empty()))
        check.Fail("--screenshot draws the desktop view; with --xr the runtime takes the pictures");
    if (!check.problem.empty()) {
        message = "vrrunner: " + check.problem;
        exitCode = 2;
        return Result::Exit;
    }
    // Both fields are optionals in which an absent value means no length was asked for, so they
    // are set only when the option was given and the checks have passed.
    if (*secondsOpt) o.seconds = runSeconds;
    if (*framesOpt) o.frames = runFrames;
    // Asking for either picture implies a headless run, so --headless need not be given along with
    // it.
    if (!o.screenshot.empty() || !o.screenshotTv.empty()) o.headless = true;
    return Result::Run;
}

}  // namespace game
