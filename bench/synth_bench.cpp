// Cost of the synthesiser: time to render each kind of clip, and how many times faster than real time it runs; a
// level track on 1 to 8 threads and from the music cache; and the worst frame of a window's session (music made in
// the background) when a run starts before its track exists and when the next level follows a completion.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "app/GameSession.h"
#include "content/SoundEffects.h"
#include "content/Soundtrack.h"
#include "content/SoundtrackCache.h"
#include "flow/PlayerVR.h"
#include "menu/ControladorMenu.h"
#include "platform/audio/AudioClip.h"

namespace {

// A cache folder of the benchmark's own, emptied: never the player's.
std::filesystem::path FreshCacheFolder(const std::string& name) {
    auto folder = std::filesystem::temp_directory_path() / ("vrrunner-synth-bench-" + name);
    std::filesystem::remove_all(folder);
    return folder;
}

void Report(benchmark::State& state, double audioSecondsPerIteration) {
    state.counters["audio_s"] = audioSecondsPerIteration;
    // Audio seconds per CPU second, averaged over the iterations.
    state.counters["x_realtime"] = benchmark::Counter(
        audioSecondsPerIteration * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Arguments: level, threads (0: the default for this machine). Wall time: the render is spread over threads.
void BM_RenderLevel(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const int threads = static_cast<int>(state.range(1));
    double seconds = 0;
    for (auto _ : state) {
        auto clip = game::Soundtrack::RenderLevel(level, {.threads = threads});
        seconds = clip->length();
        benchmark::DoNotOptimize(clip->samples().data());
    }
    state.counters["threads"] = threads > 0 ? threads : game::TrackRenderer::DefaultThreads();
    Report(state, seconds);
}
BENCHMARK(BM_RenderLevel)
    ->ArgsProduct({{1, 8, 15, 22, 30}, {1, 0}})
    ->Args({30, 2})
    ->Args({30, 4})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

// A level track as a run gets it: cold renders and stores it, warm reads it back.
void BM_LevelFromCache(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const bool warm = state.range(1) != 0;
    const auto folder = FreshCacheFolder("level");
    const game::SoundtrackCache cache(folder);
    if (warm) cache.Get(level);
    double seconds = 0;
    for (auto _ : state) {
        if (!warm) {
            state.PauseTiming();
            std::filesystem::remove_all(folder);
            state.ResumeTiming();
        }
        auto clip = cache.Get(level);
        seconds = clip->length();
        benchmark::DoNotOptimize(clip->samples().data());
    }
    state.SetLabel(warm ? "warm" : "cold");
    Report(state, seconds);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LevelFromCache)->Args({30, 0})->Args({30, 1})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A window's session, paced at 72 Hz as a display would; the longest StepFrame wall time from asking for a run
// (Return every frame) until a second into it. Argument 30: level 30 at once, with an empty music cache. Argument 2:
// level 2 right after completing level 1 (the celebration lets it start after 5 s).
void BM_WorstFrameStartingLevel(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const int level = static_cast<int>(state.range(0));
    const auto folder = FreshCacheFolder("frames");
    ::setenv("VRRUNNER_CACHE_DIR", folder.c_str(), 1);
    double worstMs = 0, framesWaited = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(folder);
        game::RunOptions o;
        o.headless = false;  // music made in the background, as in a window
        o.level = level == 2 ? 1 : level;
        o.prefsPath = (folder.parent_path() / "vrrunner-synth-bench-prefs.json").string();
        std::filesystem::remove(o.prefsPath);
        o.dataDir = (folder.parent_path() / "vrrunner-synth-bench-data").string();
        game::GameSession g(o);
        std::string error;
        // The loading scene is not what is measured.
        if (!g.Setup(error) || !g.FinishLoading(error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        auto next = Clock::now();
        double worst = 0;
        const auto step = [&](bool measured) {
            std::this_thread::sleep_until(next);
            next += std::chrono::microseconds(13889);
            const auto t0 = Clock::now();
            g.StepFrame();
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            if (measured) worst = std::max(worst, ms);
        };
        game::PlayerVR& p = *game::PlayerVR::instance;
        const auto run = [&](int n, bool measured) {
            long long waited = 0;
            while (!(p.estadoActual == game::PlayerVR::jugando && p.nivelActual == n) && waited < 72 * 60) {
                if (game::ControladorMenu::instance) game::ControladorMenu::instance->Iniciar();
                step(measured);
                ++waited;
            }
            // The track is taken after the third of a second of fade-out.
            for (int i = 0; i < 72; ++i) step(measured);
            return waited;
        };
        step(false);
        if (level == 2) {
            run(1, false);
            p.NivelCompletado();
        }
        framesWaited = static_cast<double>(run(level, true));
        worstMs = worst;
    }
    ::unsetenv("VRRUNNER_CACHE_DIR");
    std::filesystem::remove_all(folder);
    state.counters["worst_frame_ms"] = worstMs;
    state.counters["frames_to_run"] = framesWaited;
}
BENCHMARK(BM_WorstFrameStartingLevel)->Arg(30)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_RenderMenuLoop(benchmark::State& state) {
    double seconds = 0;
    for (auto _ : state) {
        auto clip = game::Soundtrack::RenderMenuLoop();
        seconds = clip->length();
        benchmark::DoNotOptimize(clip->samples().data());
    }
    Report(state, seconds);
}
BENCHMARK(BM_RenderMenuLoop)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RenderLevelPreview(benchmark::State& state) {
    double seconds = 0;
    for (auto _ : state) {
        auto clip = game::Soundtrack::RenderLevelPreview(static_cast<int>(state.range(0)));
        seconds = clip->length();
        benchmark::DoNotOptimize(clip->samples().data());
    }
    Report(state, seconds);
}
BENCHMARK(BM_RenderLevelPreview)->Arg(1)->Arg(30)->Unit(benchmark::kMillisecond);

void BM_LevelLength(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(game::Soundtrack::LevelLengthSeconds(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_LevelLength)->Arg(1)->Arg(30)->Unit(benchmark::kMicrosecond);

void BM_RenderEffect(benchmark::State& state) {
    const auto effect = static_cast<game::SoundEffect>(state.range(0));
    double seconds = 0;
    for (auto _ : state) {
        auto clip = game::Soundtrack::RenderEffect(effect);
        seconds = clip->length();
        benchmark::DoNotOptimize(clip->samples().data());
    }
    state.SetLabel(game::SoundEffects::NameOf(effect));
    Report(state, seconds);
}
BENCHMARK(BM_RenderEffect)->DenseRange(0, game::kSoundEffectCount - 1)->Unit(benchmark::kMillisecond);

void BM_RenderVoice(benchmark::State& state) {
    const auto line = static_cast<game::VoiceLine>(state.range(0));
    double seconds = 0;
    for (auto _ : state) {
        auto clip = game::Soundtrack::RenderVoice(line);
        seconds = clip->length();
        benchmark::DoNotOptimize(clip->samples().data());
    }
    state.SetLabel(game::SoundEffects::NameOf(line));
    Report(state, seconds);
}
BENCHMARK(BM_RenderVoice)->DenseRange(0, game::kVoiceLineCount - 1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
