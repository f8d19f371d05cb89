#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <cmath>

namespace game {

CommandLine::Result CommandLine::Parse(int argc, const char* const* argv, RunOptions& o, int& exitCode,
                                       std::string& message) {
    CLI::App app{"VR Runner: a runner with shooting. Without --headless it opens the desktop window.", "vrrunner"};
    double seconds = 0;
    long long frames = 0;
    app.add_flag("--headless", o.headless, "Run without window or sound device and print a JSON summary");
    app.add_option("--level", o.level, "Select this level (1-30); it starts even when locked")
        ->check(CLI::Range(1, 30));
    auto* secondsOpt = app.add_option("--seconds", seconds, "Length of the run in simulated real seconds")
                           ->check(CLI::PositiveNumber);
    auto* framesOpt = app.add_option("--frames", frames, "Length of the run in frames at the fixed frame rate")
                          ->check(CLI::PositiveNumber);
    secondsOpt->excludes(framesOpt);
    app.add_option("--seed", o.seed, "Random seed")->check(CLI::NonNegativeNumber);
    app.add_option("--input", o.inputFile, "Scripted input: lines '<seconds> key|axis|button <name> <value>'");
    app.add_flag("--start", o.start, "Press Return on the first frame");
    app.add_flag("--autopilot", o.autopilot, "Start the selected level and play that one run by itself");
    app.add_option("--fps", o.fps, "Fixed frame rate of a headless run (Hz)")->check(CLI::Range(10.0, 1000.0));
    app.add_option("--prefs", o.prefsPath, "Preferences file to use instead of the user's");
    app.add_flag("--trace", o.trace, "One JSON line per second of real time on stderr");
    app.add_option("--screenshot", o.screenshot,
                   "Run headless (--frames N, default 1) and write the last frame drawn off-screen to this PNG");
    app.add_flag("--mute", o.mute, "No sound, with the same playheads");
    app.add_option("--music", o.musicDir, "Folder of your own level tracks (level-NN.ogg/.flac/.wav/.mp3)")
        ->check(CLI::ExistingDirectory);
    app.add_option("--width", o.width, "Window or picture width in pixels")->check(CLI::Range(64, 7680));
    app.add_option("--height", o.height, "Window or picture height in pixels")->check(CLI::Range(64, 4320));
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        message = app.help();
        exitCode = 0;
        return Result::Exit;
    } catch (const CLI::ParseError& e) {
        message = std::string("vrrunner: ") + e.what() + " (see --help)";
        exitCode = 2;
        return Result::Exit;
    }
    if (!o.screenshot.empty()) {
        o.headless = true;
        if (!*secondsOpt && !*framesOpt) o.frames = 1;
    }
    if (*secondsOpt) o.seconds = seconds;
    if (*framesOpt) o.frames = frames;
    if (o.seconds && !std::isfinite(*o.seconds)) {
        message = "vrrunner: --seconds must be a finite number";
        exitCode = 2;
        return Result::Exit;
    }
    return Result::Run;
}

}  // namespace game
