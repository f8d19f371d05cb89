#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace game {

// What the command line asked for.
struct RunOptions {
    bool headless = false;
    int level = 0;  // 0 keeps the saved level
    int quality = -1;  // effect level for this launch (ManagerCalidad::Calidad); -1 keeps the device's
    std::optional<double> seconds;
    std::optional<long long> frames;
    unsigned long long seed = 1;
    std::string inputFile;
    bool start = false;
    bool autopilot = false;  // start the selected level and play one run by itself
    double fps = 72;
    std::string prefsPath;
    std::string traceFile;   // one JSON line per second of real time; empty: none
    std::string eventsFile;  // one JSON line per event a player would notice; empty: none
    std::string screenshot;  // write the last frame of a headless run to this PNG; without a length, after the fade
    std::string screenshotTv;  // the spectator camera's picture of that same frame, to this PNG
    bool mute = false;
    std::string musicDir;      // the player's own level tracks; empty: the user music folder
    bool silentMusic = false;  // silent stand-ins of the right lengths instead of synthesised tracks (tests)
    int width = 1280, height = 720;
    // The records service: "local", "off" or a server URL (canonical, as records::Client::NormalizeUrl makes it);
    // empty: the stored "recordsServidor", else "local".
    std::string records;
    std::string recordsName;  // this launch's name on the leaderboards; empty: the stored "recordsNombre", else the login
    std::string dataDir;      // where the records files live; empty: $XDG_DATA_HOME/vrrunner
    bool xr = false;    // headless on the OpenXR runtime
    bool noXr = false;  // a window does not try the OpenXR runtime

    static constexpr double kDefaultSeconds = 60;
    // Longer than any level's track plus the death or celebration that follows it.
    static constexpr double kWholeLevelSeconds = 260;
    // Frames the run lasts at the fixed frame rate.
    long long FrameCount() const;
    // Where no window can open: headless, and when nothing was asked of the run (no --start, --autopilot,
    // --input, --seconds or --frames) the autopilot plays the selected level through. True when it does.
    bool FallBackToHeadless();
    // A records service as the command line or the store names it: "local", "off", or a server URL made canonical.
    // Nothing, with `problem` set, for anything else.
    static std::optional<std::string> RecordsService(std::string_view value, std::string& problem);
};

}  // namespace game
