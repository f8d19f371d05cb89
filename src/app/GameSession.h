#pragma once
#include <iosfwd>
#include <memory>
#include <string>

#include "app/RunOptions.h"

namespace platform {
class ScriptedInput;
class World;
}  // namespace platform

namespace game {

// A game run without window or sound device, at a fixed frame time: the command line's headless mode and the
// harness of the whole-game tests.
class HeadlessGame {
public:
    explicit HeadlessGame(RunOptions options);
    ~HeadlessGame();

    // Opens the preferences, reads the input script and builds the main scene. False with `error` on bad input.
    bool Setup(std::string& error);
    void StepFrame();
    void StepFrames(long long n);
    void StepSeconds(double realSeconds);
    // The whole run as the options give it, with the trace lines on `trace` when asked.
    void Run(std::ostream& trace);

    // One JSON object describing the state of the run.
    std::string SummaryJson() const;
    std::string TraceJson() const;

    platform::World& world() { return *world_; }
    platform::ScriptedInput& script();
    const RunOptions& options() const { return options_; }
    long long frames() const { return frames_; }
    int deaths() const { return deaths_; }
    int completions() const { return completions_; }

    static const char* StateName(int estado);

private:
    RunOptions options_;
    std::unique_ptr<platform::World> world_;
    long long frames_ = 0;
    int deaths_ = 0;
    int completions_ = 0;
    int lastState_ = 0;
};

}  // namespace game
