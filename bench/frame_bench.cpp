// Frame cost and heap allocations (every malloc, library ones included) of steady play under the autopilot, and the
// cost of a frame of the main scene during a scripted run.
//
// The autopilot benchmarks play level 16 and level 30 (the argument) with lethal obstacles, as a player would. One
// benchmark iteration is one frame. Counted frames are those that start and end in play, from the end of the warm-up
// on; when a run ends (death or the end of the level) the bench waits in the menu, picks the same level again and
// lets a new autopilot (one per run) start the next run, so frames are counted across runs in one World and its
// warmed pools. Frames between runs, and the first second of each later run, are neither timed nor counted.
//
// The drawn benchmarks add drawing to the autopilot's frames of level 30: one view of 1280x640 (Arg 1) beside a
// headset's two eyes of 640x640 each from one draw list (Arg 2), on the same pixels; draw calls, frame cost, and
// the allocations of the game's step and of the drawing apart.
//
// VR_FRAME_BENCH_TRACE=1 records the call stack of every allocation in a timed frame (those that end a run too) and
// prints them, most frequent first, at the end of each benchmark.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>
#include <string>

#include "app/Autopilot.h"
#include "app/GameSession.h"
#include "flow/PlayerVR.h"
#include "menu/ControladorMenu.h"
#include "platform/core/World.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/gl/OffscreenRenderer.h"

#include "CountingAllocator.h"

namespace {

constexpr double kFps = 72;
constexpr long long kWarmUpFrames = 30 * 72;  // the ring has recycled several times and every pool has grown
constexpr long long kSettleFrames = 72;       // after the start of each later run
// Timed frames: the few that end a run are timed but not counted, so at least 10 000 are counted, and enough
// for whole later runs of the level, whose frames are also reported on their own.
constexpr long long kMeasuredFrames = 30300;

game::RunOptions Options(int level) {
    game::RunOptions o;
    o.headless = true;
    o.level = level;
    o.seed = 2;
    o.fps = kFps;
    o.silentMusic = true;  // the frame's cost, not the synthesis of the track
    o.prefsPath =
        (std::filesystem::temp_directory_path() / ("vrrunner-bench-prefs-" + std::to_string(level) + ".json")).string();
    std::filesystem::remove(o.prefsPath);
    o.dataDir = (std::filesystem::temp_directory_path() / "vrrunner-bench-data").string();
    return o;
}

bool Playing() { return game::PlayerVR::instance && game::PlayerVR::instance->estadoActual == game::PlayerVR::jugando; }

// Steps until `done` holds, at most `limit` frames; false when it never did.
template <class F>
bool StepUntil(game::GameSession& g, long long limit, F done) {
    for (long long i = 0; i < limit && !done(); ++i) g.StepFrame();
    return done();
}

// Waits for the menu and picks the level there, as the menu's level jump does (locked or not); then a fresh
// autopilot (each plays one run) shoots the start button.
bool StartRun(game::GameSession& g, int level) {
    const auto inMenu = [] {
        return game::PlayerVR::instance && game::PlayerVR::instance->estadoActual == game::PlayerVR::enMenu;
    };
    g.StepFrame();  // the player's first frame reads the saved level
    if (!StepUntil(g, static_cast<long long>(60 * kFps), inMenu) || !game::ControladorMenu::instance) return false;
    game::ControladorMenu::instance->ponerNivelTrucado(level);
    g.world().AddSystem(std::make_unique<game::Autopilot>());
    return StepUntil(g, static_cast<long long>(10 * kFps), Playing) && game::PlayerVR::instance->nivelActual == level;
}

void NextRun(game::GameSession& g, int level) {
    if (!StartRun(g, level)) std::abort();
    g.StepFrames(kSettleFrames);
}

void BM_AutopilotFrame(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    auto g = std::make_unique<game::GameSession>(Options(level));
    std::string error;
    if (!g->Setup(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    if (!StartRun(*g, level)) {
        state.SkipWithError("the autopilot did not start a run of the level");
        return;
    }
    for (long long i = 0; i < kWarmUpFrames; ++i) {
        g->StepFrame();
        if (!Playing()) NextRun(*g, level);
    }
    // VR_FRAME_BENCH_TRACE=1 prints where every counted allocation came from; =later, only those of later runs.
    const char* traceSetting = std::getenv("VR_FRAME_BENCH_TRACE");
    const bool trace = traceSetting != nullptr;
    const bool traceLaterOnly = trace && std::string_view(traceSetting) == "later";
    std::size_t allocations = 0, worst = 0, laterAllocations = 0;
    long long frames = 0, framesWithAllocations = 0, runs = 1, laterFrames = 0;
    for (auto _ : state) {
        gTraceAllocations.store(trace && (!traceLaterOnly || runs > 1), std::memory_order_relaxed);
        const std::size_t before = gAllocations.load(std::memory_order_relaxed);
        g->StepFrame();
        const std::size_t made = gAllocations.load(std::memory_order_relaxed) - before;
        gTraceAllocations.store(false, std::memory_order_relaxed);
        if (Playing()) {
            allocations += made;
            worst = std::max(worst, made);
            framesWithAllocations += made > 0;
            ++frames;
            // Runs after the first counted one: every pooled copy the level uses has been used once.
            if (runs > 1) {
                laterAllocations += made;
                ++laterFrames;
            }
        } else {
            state.PauseTiming();
            NextRun(*g, level);
            ++runs;
            state.ResumeTiming();
        }
    }
    const double n = static_cast<double>(std::max<long long>(1, frames));
    state.counters["allocations_per_frame"] = static_cast<double>(allocations) / n;
    state.counters["max_allocations_in_a_frame"] = static_cast<double>(worst);
    state.counters["frames_with_allocations"] = static_cast<double>(framesWithAllocations);
    state.counters["counted_frames"] = static_cast<double>(frames);
    state.counters["later_runs_frames"] = static_cast<double>(laterFrames);
    state.counters["later_runs_allocations_per_frame"] =
        static_cast<double>(laterAllocations) / static_cast<double>(std::max<long long>(1, laterFrames));
    state.counters["runs"] = static_cast<double>(runs);
    state.counters["deaths"] = static_cast<double>(g->deaths());
    state.counters["completions"] = static_cast<double>(g->completions());
    state.counters["malloc_level"] = kCountsMalloc ? 1 : 0;
    if (const auto* physics = g->world().Get<platform::PhysicsWorld>()) {
        state.counters["colliders_in_play"] = static_cast<double>(physics->colliderCount());
        state.counters["broadphase_proxies_made"] = static_cast<double>(physics->proxiesCreated());
    }
    if (trace) PrintAllocationSites(stderr);
}
BENCHMARK(BM_AutopilotFrame)->Arg(16)->Arg(30)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

void BM_DrawnFrame(benchmark::State& state) {
    constexpr int kLevel = 30;
    const int views = static_cast<int>(state.range(0));
    platform::OffscreenRenderer offscreen;
    std::string error;
    if (!offscreen.Create(1280, 640, error)) {
        state.SkipWithError(("no off-screen OpenGL: " + error).c_str());
        return;
    }
    auto g = std::make_unique<game::GameSession>(Options(kLevel));
    if (!g->Setup(error) || !StartRun(*g, kLevel)) {
        state.SkipWithError("the autopilot did not start a run of the level");
        return;
    }
    // A headset's eyes: 64 mm apart, their fields of view wider towards the temple.
    platform::EyeView eyes[2];
    eyes[0].position = {-0.032f, 0, 0};
    eyes[0].angleLeft = -0.96f;
    eyes[0].angleRight = 0.79f;
    eyes[1].position = {0.032f, 0, 0};
    eyes[1].angleLeft = -0.79f;
    eyes[1].angleRight = 0.96f;
    for (platform::EyeView& e : eyes) {
        e.angleUp = 0.87f;
        e.angleDown = -0.96f;
    }
    std::vector<std::uint8_t> pixels;
    auto draw = [&] {
        if (views == 1)
            offscreen.Render(g->world());
        else
            offscreen.RenderEyes(g->world(), eyes);
        offscreen.ReadRGBA(pixels);  // waits for the frame to finish
    };
    for (long long i = 0; i < kWarmUpFrames; ++i) {
        g->StepFrame();
        draw();
        if (!Playing()) NextRun(*g, kLevel);
    }
    const bool trace = std::getenv("VR_FRAME_BENCH_TRACE") != nullptr;
    std::size_t stepAllocations = 0, drawAllocations = 0;
    long long frames = 0, drawCalls = 0, triangles = 0, culled = 0;
    for (auto _ : state) {
        gTraceAllocations.store(trace, std::memory_order_relaxed);
        const std::size_t before = gAllocations.load(std::memory_order_relaxed);
        g->StepFrame();
        const std::size_t stepped = gAllocations.load(std::memory_order_relaxed);
        draw();
        const std::size_t drawn = gAllocations.load(std::memory_order_relaxed);
        gTraceAllocations.store(false, std::memory_order_relaxed);
        if (Playing()) {
            stepAllocations += stepped - before;
            drawAllocations += drawn - stepped;
            const platform::RenderStats stats = offscreen.stats();
            drawCalls += stats.drawCalls;
            triangles += stats.triangles;
            culled += stats.culled;
            ++frames;
        } else {
            state.PauseTiming();
            NextRun(*g, kLevel);
            state.ResumeTiming();
        }
    }
    const double n = static_cast<double>(std::max<long long>(1, frames));
    state.counters["views"] = views;
    state.counters["draw_calls_per_frame"] = static_cast<double>(drawCalls) / n;
    state.counters["triangles_per_frame"] = static_cast<double>(triangles) / n;
    state.counters["culled_per_frame"] = static_cast<double>(culled) / n;
    state.counters["step_allocations_per_frame"] = static_cast<double>(stepAllocations) / n;
    // The GL driver's own (llvmpipe allocates in every draw call), with the renderer's; the trace tells them apart.
    state.counters["draw_allocations_per_frame"] = static_cast<double>(drawAllocations) / n;
    state.counters["counted_frames"] = static_cast<double>(frames);
    if (trace) PrintAllocationSites(stderr);
}
BENCHMARK(BM_DrawnFrame)->Arg(1)->Arg(2)->Iterations(10300)->Unit(benchmark::kMicrosecond);

std::unique_ptr<game::GameSession> RunningGame() {
    game::RunOptions o;
    o.headless = true;
    o.level = 4;
    o.start = true;
    o.silentMusic = true;
    o.prefsPath = (std::filesystem::temp_directory_path() / "vrrunner-bench-prefs.json").string();
    std::filesystem::remove(o.prefsPath);
    o.dataDir = (std::filesystem::temp_directory_path() / "vrrunner-bench-data").string();
    auto g = std::make_unique<game::GameSession>(o);
    std::string error;
    if (!g->Setup(error)) std::abort();
    game::PlayerVR::instance->inmortal = true;  // obstacles would end the run being measured
    // Push forward so the ring recycles during the measurement; arches do not exist yet, so stay inside the
    // 20-second countdown.
    g->script().Add(0.1, platform::ScriptedInput::Kind::Axis, "Vertical", 0.6f);
    g->StepSeconds(3);
    return g;
}

void BM_MainSceneFrame(benchmark::State& state) {
    auto g = RunningGame();
    long long frames = 0;
    for (auto _ : state) {
        g->StepFrame();
        ++frames;
        if (game::PlayerVR::instance->estadoActual != game::PlayerVR::jugando) {
            state.PauseTiming();
            g = RunningGame();
            state.ResumeTiming();
        }
    }
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_MainSceneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
