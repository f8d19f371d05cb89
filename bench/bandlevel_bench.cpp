// Cost of the music analysis: one source, eight bands, ten BandLevels, per frame at 72 Hz; its spectra per frame
// and its heap allocations once warmed up.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/BandAnalyzer.h"
#include "platform/audio/BandLevel.h"
#include "platform/core/World.h"

#include "CountingAllocator.h"

namespace {

// Steps a World at a fixed 72 Hz and turns counter differences into per-frame figures. Scene
// builds the World and steps it past its start-up; Frames then takes its baselines, runs the timed
// loop and divides what was added by the frames stepped. The two benchmarks differ only in how
// many BandLevels the Scene gets, so the gap between their times is what those components and
// their analysis add to a frame.
constexpr double kFrame = 1.0 / 72;

// Ten seconds of stereo at 48 kHz with a kick, a bass line, chords and hiss.
std::shared_ptr<platform::AudioClip> Track() {
    const int rate = 48000;
    std::vector<float> s(static_cast<std::size_t>(rate) * 10 * 2);
    std::uint32_t seed = 1;
    for (std::size_t i = 0; i < s.size() / 2; ++i) {
        double t = static_cast<double>(i) / rate, beat = std::fmod(t, 0.5);
        // A fixed seed and 32-bit wrap-around give the same hiss, and so the same track, on every
        // run.
        seed = seed * 1664525u + 1013904223u;
        // `beat` restarts every half second, so the 55 Hz kick sounds twice a second and fades by
        // exp(-20 * beat): after 0.1 s its 0.4 is down to about 0.054. The amplitudes add up to at
        // most 0.66, so the sum stays inside -1..1.
        double v = 0.4 * std::exp(-beat * 20) * std::sin(6.2831853 * 55 * beat) + 0.15 * std::sin(6.2831853 * 110 * t) +
                   0.05 * (std::sin(6.2831853 * 660 * t) + std::sin(6.2831853 * 990 * t)) +
                   0.02 * (static_cast<double>(seed >> 8) / (1 << 24) - 0.5);
        s[2 * i] = s[2 * i + 1] = static_cast<float>(v);
    }
    return std::make_shared<platform::AudioClip>("track", 2, rate, std::move(s));
}

struct Scene {
    platform::World world;
    explicit Scene(int bandLevels) {
        auto& music = world.CreateGameObject("Musica").AddComponent<platform::AudioSource>();
        music.clip = Track();
        music.loop = true;
        music.Play();
        for (int i = 0; i < bandLevels; ++i) {
            auto& b = world.CreateGameObject("Banda").AddComponent<platform::BandLevel>();
            b.source = &music;
            // Ten components over eight bands: numbers 8 and 9 take bands 0 and 1 again.
            b.band = i % 8;
        }
        // 144 steps are two simulated seconds.
        for (int i = 0; i < 144; ++i) world.Step(kFrame);  // warmed up
    }
};

void Frames(benchmark::State& state, int bandLevels) {
    Scene scene(bandLevels);
    auto* analyzer = scene.world.Get<platform::BandAnalyzer>();
    // Read after the Scene's warm-up, so neither start-up spectra nor start-up allocations reach
    // the counters.
    const std::uint64_t spectraBefore = analyzer ? analyzer->spectraComputed() : 0;
    std::size_t before = gAllocations.load();
    std::int64_t frames = 0;
    for (auto _ : state) {
        scene.world.Step(kFrame);
        ++frames;
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(gAllocations.load() - before) / static_cast<double>(std::max<std::int64_t>(1, frames));
    if (analyzer)
        state.counters["spectra_per_frame"] = static_cast<double>(analyzer->spectraComputed() - spectraBefore) /
                                              static_cast<double>(std::max<std::int64_t>(1, frames));
}

void BM_FrameWithTenBandLevels(benchmark::State& state) { Frames(state, 10); }
void BM_FrameWithoutBandLevels(benchmark::State& state) { Frames(state, 0); }
BENCHMARK(BM_FrameWithTenBandLevels)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithoutBandLevels)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
