#pragma once

namespace platform {

// The process-wide run request: the game asks to quit; the front end's loop ends at the end of the frame.
class Application {
public:
    static void Quit() { quitRequested_ = true; }
    static bool quitRequested() { return quitRequested_; }
    // A new session starts without a pending request.
    static void Reset() { quitRequested_ = false; }

private:
    static inline bool quitRequested_ = false;
};

}  // namespace platform
