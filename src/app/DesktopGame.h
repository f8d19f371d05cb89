#pragma once
#include <string>

#include "app/RunOptions.h"

namespace platform {
class SDLInputSource;
}

namespace game {

class GameSession;

// The game in a desktop window: SDL2 for the window, keys, mouse and gamepad; OpenGL for drawing; OpenAL for
// sound. Without a headset the mouse turns the head as a headset would.
class DesktopGame {
public:
    explicit DesktopGame(RunOptions options);
    // Runs until the window is closed (or the run's length, when one was given). Returns the exit status.
    int Run();
    // True when a window can be opened here: a display is named and its server answers. Otherwise `why` says
    // which is missing ("no display found", "DISPLAY=:99 does not answer").
    static bool DisplayAvailable(std::string& why);

private:
    // `paced`: a headset's xrWaitFrame sets the rate, so the loop adds no wait of its own.
    void Loop(GameSession& session, platform::SDLInputSource& input, bool paced);
    RunOptions options_;
};

}  // namespace game
