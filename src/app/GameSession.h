#pragma once
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "app/RunOptions.h"

namespace platform {
class ScriptedInput;
class World;
}  // namespace platform

namespace game {

// One game: its World, preferences, input script and the main scene. The headless mode and the whole-game tests
// step it at a fixed frame time; the desktop front end steps it in real time and adds its window, input and sound.
class GameSession {
public:
    explicit GameSession(RunOptions options);
    ~GameSession();

    // Opens the preferences, reads the input script and builds the main scene. `addSystems` runs on the new World
    // before the scene is built (front ends add their input, sound and drawing there). False with `error` on bad
    // input.
    bool Setup(std::string& error, const std::function<void(platform::World&)>& addSystems = {});
    // One frame that lasted `realSeconds`.
    void StepFrameOf(double realSeconds);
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
