#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/WorldSystem.h"

namespace platform {

class AudioClip;
class AudioSource;
class BandLevel;

// Computes every enabled BandLevel at the audio stage, after the playheads have advanced. Spectra (a Hann window
// of kWindowFrames clip frames, mixed to mono) are taken at fixed hops of the clip, every kHopFrames frames, each
// one shared by all the bands that listen to that source; a level reads the two hops around the playhead,
// blended linearly. The cost follows the music, not the frame rate, and the levels depend only on the clips and
// the playheads, so a headless run reads the same levels as a windowed one at any frame rate.
class BandAnalyzer final : public WorldSystem {
public:
    explicit BandAnalyzer(World& world);
    ~BandAnalyzer() override;

    void Register(BandLevel& level);
    void Unregister(BandLevel& level);
    void OnAudio(World& world) override;

    // Spectra computed since this analyzer was made.
    std::uint64_t spectraComputed() const { return spectraComputed_; }

    // 85 ms at 48 kHz: fine enough (12 Hz a bin) to tell the 40-80 Hz band from its neighbour.
    static constexpr int kWindowFrames = 4096;
    // 21 ms at 48 kHz, a quarter of the window: steps fine enough for a beat's rise, fewer than one a frame at 72 Hz.
    static constexpr int kHopFrames = 1024;
    // A playhead that moves further in one frame (a seek) starts afresh there instead of catching up hop by hop.
    static constexpr int kMaxHopsPerFrame = 8;
    // Mean square (full scale is 0.5 for a sine) below which a band is silent: -73 dB.
    static constexpr float kNoiseFloor = 5e-8f;
    // How fast a band's peak, hence its gain, lets go after a loud passage, per second of the track.
    static constexpr float kReleaseDecibelsPerSecond = 3;
    // A band this far below the whole spectrum's peak never reads full scale: leakage and empty bands stay low.
    static constexpr float kBandRangeDecibels = 15;

private:
    struct Spectrum;
    struct Fft;
    // Checks the level's band layout (saying once what is wrong) and finds its bins in a clip at `rate`.
    static bool Layout(BandLevel& level, int rate);
    int SlotOf(const AudioSource& source);
    void Advance(int slot);
    // Fills `power` with the spectrum of the window that ends at clip frame `end`; returns its total mean square.
    float Compute(const AudioClip& clip, bool loop, std::int64_t end, std::vector<float>& power);
    // Moves the level on by one hop: the later hop becomes the earlier one and `power` is the new later one.
    static void Step(BandLevel& level, const Spectrum& s);
    // Reads both hops afresh: a level that has just started listening, or a slot that started afresh.
    static void Catch(BandLevel& level, const Spectrum& s);
    // The level's value at one hop, its peak first let go by `decay` and raised to the hop's energy.
    static float ValueOf(BandLevel& level, const std::vector<float>& power, float totalPeak, float decay);

    std::vector<BandLevel*> levels_;  // enable order
    std::vector<Spectrum> spectra_;   // pooled: a slot freed by a source that stopped is reused
    std::unique_ptr<Fft> fft_;
    std::uint64_t frame_ = 0;
    std::uint64_t serial_ = 0;  // numbers every later hop computed, in any slot
    std::uint64_t spectraComputed_ = 0;
};

}  // namespace platform
