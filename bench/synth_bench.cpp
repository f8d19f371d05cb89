// Cost of the synthesiser: CPU time to render each kind of clip, and how many times faster than real time it runs.
#include <benchmark/benchmark.h>

#include "content/SoundEffects.h"
#include "content/Soundtrack.h"
#include "platform/audio/AudioClip.h"

namespace {

void Report(benchmark::State& state, double audioSecondsPerIteration) {
    state.counters["audio_s"] = audioSecondsPerIteration;
    // Audio seconds per CPU second, averaged over the iterations.
    state.counters["x_realtime"] = benchmark::Counter(
        audioSecondsPerIteration * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_RenderLevel(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    double seconds = 0;
    for (auto _ : state) {
        auto clip = game::Soundtrack::RenderLevel(level);
        seconds = clip->length();
        benchmark::DoNotOptimize(clip->samples().data());
    }
    Report(state, seconds);
}
BENCHMARK(BM_RenderLevel)->Arg(1)->Arg(8)->Arg(15)->Arg(22)->Arg(30)->Unit(benchmark::kMillisecond)->Iterations(2);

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
