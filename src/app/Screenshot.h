#pragma once
#include <string>

#include "app/RunOptions.h"

namespace game {

// `vrrunner --screenshot FILE.png`: runs the headless game for the given frames or seconds (by default until the
// opening fade is over) and draws the last frame off-screen (EGL, surfaceless Mesa) into a PNG. No display needed.
class Screenshot {
public:
    // Returns the exit status; the run's summary goes to stdout.
    static int Take(const RunOptions& options);
};

}  // namespace game
