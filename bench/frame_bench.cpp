// One frame of the main scene during a run, and the heap allocations a steady frame makes.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "app/GameSession.h"
#include "flow/PlayerVR.h"
#include "platform/core/Log.h"
#include "platform/input/ScriptedInput.h"

#include "CountingAllocator.h"

namespace {

std::unique_ptr<game::GameSession> RunningGame() {
    game::RunOptions o;
    o.headless = true;
    o.level = 4;
    o.start = true;
    o.silentMusic = true;  // the frame's cost, not the synthesis of the track
    o.prefsPath = (std::filesystem::temp_directory_path() / "vrrunner-bench-prefs.json").string();
    std::filesystem::remove(o.prefsPath);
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

void BM_AllocationsPerSteadyFrame(benchmark::State& state) {
    auto g = RunningGame();
    g->StepSeconds(2);  // pools and vectors warmed
    const int kFrames = 720;
    std::size_t total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto fresh = RunningGame();
        fresh->StepSeconds(2);
        state.ResumeTiming();
        std::size_t before = gAllocations.load();
        for (int i = 0; i < kFrames; ++i) fresh->StepFrame();
        total += gAllocations.load() - before;
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(total) / (static_cast<double>(kFrames) * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_AllocationsPerSteadyFrame)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
