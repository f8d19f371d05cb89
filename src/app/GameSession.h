#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>
#include <string>

#include "app/JsonLinesFile.h"
#include "app/RunOptions.h"
#include "app/SessionEvents.h"

namespace platform {
class OpenXRSession;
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

    // Opens the preferences, reads the input script, opens the trace and events files and opens the loading scene,
    // which goes on to the main scene; headless, it has run to its end when this returns.
    // `addSystems` runs on the new World before the scene is built (front ends add their input, sound and drawing
    // there). False with `error` on bad input.
    bool Setup(std::string& error, const std::function<void(platform::World&)>& addSystems = {});
    // Steps the loading scene at the fixed frame time until the main scene is up (Setup does it headless).
    bool FinishLoading(std::string& error);
    // One frame that lasted `realSeconds`; its wall-clock time joins worstFrameMs, and a trace line is written
    // when a whole second of real time has passed.
    void StepFrameOf(double realSeconds);
    void StepFrame();
    void StepFrames(long long n);
    void StepSeconds(double realSeconds);
    // The whole run as the options give it.
    void Run();
    // A front end's own measure of a whole frame (stepping, drawing, presenting), frames after the first only.
    void NoteFrameWallTime(double ms);

    // One JSON object describing the state of the run.
    std::string SummaryJson() const;
    std::string TraceJson() const;

    platform::World& world() { return *world_; }
    platform::ScriptedInput& script();
    // Real seconds since the main scene came up: the clock of the input script, the trace and the events log.
    double scriptTime() const;
    const RunOptions& options() const { return options_; }
    long long frames() const { return frames_; }
    // The main scene is up (the loading scene is over).
    bool mainSceneReady() const { return mainSceneReady_; }
    long long loadingFrames() const { return loadingFrames_; }
    int deaths() const { return events_.deaths(); }
    int completions() const { return events_.completions(); }
    // The longest wall-clock frame so far, the first frame left out; 0 before the second.
    double worstFrameMs() const { return worstFrameMs_; }

    static const char* StateName(int estado);

    // The headset this session plays on (before Setup; it must outlive the session), or, with null, why the game
    // plays on the desktop ("" when no headset was tried). Its state changes and haptics go to the events log.
    void AttachXR(platform::OpenXRSession* session, std::string why);
    // The summary's "xr": {runtime, system, state, framesSubmitted, ...}, or {active: false, reason}.
    nlohmann::json XrJson() const;

private:
    // The records service the options and the stored setting choose, none for "off".
    void CreateRecordsService();
    // One frame of the loading scene; the main scene's arrival ends the loading.
    void StepLoadingFrame(double realSeconds);
    // The level, quality and script options apply, and the events log starts.
    void OnMainSceneReady();
    // Real seconds a headless loading scene may take: its own limit is 60 s of game time, then half a second.
    static constexpr double kLoadingSecondsLimit = 62;

    RunOptions options_;
    // Before world_: the World's handlers write to them until it is gone.
    JsonLinesFile trace_;
    JsonLinesFile eventsLog_;
    SessionEvents events_;
    std::unique_ptr<platform::World> world_;
    long long frames_ = 0;
    double worstFrameMs_ = 0;
    bool mainSceneReady_ = false;
    // Engine frames the loading scene took.
    long long loadingFrames_ = 0;
    // Real seconds at which the main scene came up.
    double timeOrigin_ = 0;
    platform::OpenXRSession* xr_ = nullptr;
    std::string xrWhy_;
    // Session states reached while the loading scene ran, written when the events log starts.
    std::vector<std::string> xrStatesBeforeLog_;
    int haptics_ = 0;
};

}  // namespace game
