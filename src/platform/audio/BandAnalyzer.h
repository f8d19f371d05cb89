#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/WorldSystem.h"

namespace platform {

class AudioSource;
class BandLevel;

// Computes every enabled BandLevel at the audio stage, after the playheads have advanced: one spectrum per
// distinct playing source per frame (a Hann window of kWindowFrames clip frames ending at the playhead, mixed to
// mono), shared by all the bands that listen to it. Depends only on the clips and the playheads, so a headless
// run reads the same levels as a windowed one.
class BandAnalyzer final : public WorldSystem {
public:
    explicit BandAnalyzer(World& world);
    ~BandAnalyzer() override;

    void Register(BandLevel& level);
    void Unregister(BandLevel& level);
    void OnAudio(World& world) override;

    // Spectra computed at the last audio stage.
    int spectraLastFrame() const { return spectraLastFrame_; }

    // 85 ms at 48 kHz: fine enough (12 Hz a bin) to tell the 40-80 Hz band from its neighbour.
    static constexpr int kWindowFrames = 4096;
    // Mean square (full scale is 0.5 for a sine) below which a band is silent: -73 dB.
    static constexpr float kNoiseFloor = 5e-8f;
    // How fast a band's peak, hence its gain, lets go after a loud passage, per second of the track.
    static constexpr float kReleaseDecibelsPerSecond = 3;
    // A band this far below the whole spectrum's peak never reads full scale: leakage and empty bands stay low.
    static constexpr float kBandRangeDecibels = 15;

private:
    struct Spectrum;
    struct Fft;
    Spectrum& SpectrumOf(const AudioSource& source);
    void Compute(Spectrum& s, const AudioSource& source);
    void Evaluate(BandLevel& level, const AudioSource& source);

    std::vector<BandLevel*> levels_;  // enable order
    std::vector<Spectrum> spectra_;   // pooled: a slot freed by a source that stopped is reused
    std::unique_ptr<Fft> fft_;
    std::uint64_t frame_ = 0;
    int spectraLastFrame_ = 0;
};

}  // namespace platform
