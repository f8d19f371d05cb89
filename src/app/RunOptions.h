#pragma once
#include <optional>
#include <string>

namespace game {

// What the command line asked for.
struct RunOptions {
    bool headless = false;
    int level = 0;  // 0 keeps the saved level
    std::optional<double> seconds;
    std::optional<long long> frames;
    unsigned long long seed = 1;
    std::string inputFile;
    bool start = false;
    bool autopilot = false;  // start the selected level and play one run by itself
    double fps = 72;
    std::string prefsPath;
    bool trace = false;
    std::string screenshot;  // write the last frame of a headless run to this PNG
    bool mute = false;
    std::string musicDir;      // the player's own level tracks; empty: the user music folder
    bool silentMusic = false;  // silent stand-ins of the right lengths instead of synthesised tracks (tests)
    int width = 1280, height = 720;

    static constexpr double kDefaultSeconds = 60;
    // Frames the run lasts at the fixed frame rate.
    long long FrameCount() const;
};

}  // namespace game
