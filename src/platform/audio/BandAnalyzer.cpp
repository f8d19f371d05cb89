#include "platform/audio/BandAnalyzer.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/BandLevel.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace platform {

namespace {
constexpr int kBins = BandAnalyzer::kWindowFrames / 2 + 1;
}

struct BandAnalyzer::Fft {
    Fft() : config(kiss_fftr_alloc(kWindowFrames, 0, nullptr, nullptr)), window(kWindowFrames),
            in(kWindowFrames), out(kBins) {
        double sumSquares = 0;
        for (int i = 0; i < kWindowFrames; ++i) {
            double w = 0.5 - 0.5 * std::cos(2 * 3.14159265358979323846 * i / kWindowFrames);
            window[i] = static_cast<float>(w);
            sumSquares += w * w;
        }
        // A one-sided bin's power as the mean square it adds to the unwindowed signal (Parseval).
        scale = static_cast<float>(2.0 / (kWindowFrames * sumSquares));
    }
    ~Fft() { kiss_fftr_free(config); }
    Fft(const Fft&) = delete;
    Fft& operator=(const Fft&) = delete;

    kiss_fftr_cfg config;
    std::vector<float> window, in;
    std::vector<kiss_fft_cpx> out;
    float scale;
};

struct BandAnalyzer::Spectrum {
    Handle source;  // null: a free slot
    std::uint64_t frame = 0;  // when `power` was last computed
    const AudioClip* clip = nullptr;
    double lastTime = -1;  // playhead at the last computation, seconds; -1 none yet
    float decay = 1;       // what the peaks keep of themselves this frame
    float totalPeak = 0;   // decaying peak of the whole spectrum's mean square
    std::vector<float> power = std::vector<float>(kBins);  // mean square per bin
};

BandAnalyzer::BandAnalyzer(World& world) : fft_(std::make_unique<Fft>()) {
    // The playheads must have advanced when this runs: systems run in creation order.
    world.GetOrCreate<AudioSystem>();
    levels_.reserve(64);
    spectra_.reserve(8);
}

BandAnalyzer::~BandAnalyzer() = default;

void BandAnalyzer::Register(BandLevel& level) {
    if (std::find(levels_.begin(), levels_.end(), &level) == levels_.end()) levels_.push_back(&level);
}

void BandAnalyzer::Unregister(BandLevel& level) { std::erase(levels_, &level); }

void BandAnalyzer::OnAudio(World&) {
    ++frame_;
    spectraLastFrame_ = 0;
    for (BandLevel* level : levels_) {
        if (level->overridden_) continue;
        const AudioSource* source = level->source.get();
        if (!source || !source->clip || source->clip->frames() == 0) {
            level->value_ = 0;
        } else if (source->paused()) {
            continue;  // the window does not move, so neither would the value
        } else if (!source->isPlaying()) {
            level->value_ = 0;
        } else {
            Evaluate(*level, *source);
        }
    }
    for (Spectrum& s : spectra_)
        if (!Object::Resolve(s.source)) s.source = Handle{};
}

BandAnalyzer::Spectrum& BandAnalyzer::SpectrumOf(const AudioSource& source) {
    Handle key = source.handle();
    Spectrum* slot = nullptr;
    Spectrum* unused = nullptr;
    for (Spectrum& s : spectra_) {
        if (s.source == key) {
            slot = &s;
            break;
        }
        if (!unused && s.source == Handle{}) unused = &s;
    }
    if (!slot) {
        slot = unused ? unused : &spectra_.emplace_back();
        slot->source = key;
        slot->clip = nullptr;
        slot->frame = 0;
    }
    if (slot->frame != frame_) {
        Compute(*slot, source);
        slot->frame = frame_;
        ++spectraLastFrame_;
    }
    return *slot;
}

void BandAnalyzer::Compute(Spectrum& s, const AudioSource& source) {
    const AudioClip& clip = *source.clip;
    if (s.clip != &clip) {
        s.clip = &clip;
        s.lastTime = -1;
        s.totalPeak = 0;
    }
    // The peaks let go with the track's own time, so the levels follow the playhead and nothing else.
    double t = source.timeAsDouble();
    double advance = 0;
    if (s.lastTime >= 0) {
        advance = t - s.lastTime;
        if (advance < 0 && source.loop) advance += clip.length();
        advance = std::max(0.0, advance);
    }
    s.lastTime = t;
    s.decay = static_cast<float>(std::pow(10.0, -kReleaseDecibelsPerSecond * advance / 10));

    Fft& f = *fft_;
    const auto frames = static_cast<std::int64_t>(clip.frames());
    const int channels = clip.channels();
    const float* data = clip.samples().data();
    const float toMono = 1.0f / static_cast<float>(channels);
    const std::int64_t start = static_cast<std::int64_t>(std::floor(t * clip.frequency())) - kWindowFrames;
    float* in = f.in.data();
    const float* window = f.window.data();
    if (start >= 0 && start + kWindowFrames <= frames) {
        const float* from = data + start * channels;
        if (channels == 1) {
            for (int i = 0; i < kWindowFrames; ++i) in[i] = from[i] * window[i];
        } else if (channels == 2) {
            for (int i = 0; i < kWindowFrames; ++i) in[i] = (from[2 * i] + from[2 * i + 1]) * 0.5f * window[i];
        } else {
            for (int i = 0; i < kWindowFrames; ++i) {
                float sum = 0;
                for (int c = 0; c < channels; ++c) sum += from[i * channels + c];
                in[i] = sum * toMono * window[i];
            }
        }
    } else {
        for (int i = 0; i < kWindowFrames; ++i) {
            std::int64_t at = start + i;
            if (at < 0 || at >= frames) {
                if (!source.loop) {
                    in[i] = 0;  // before the start or past the end there was silence
                    continue;
                }
                at = (at % frames + frames) % frames;
            }
            const float* frame = data + at * channels;
            float sum = 0;
            for (int c = 0; c < channels; ++c) sum += frame[c];
            in[i] = sum * toMono * window[i];
        }
    }
    kiss_fftr(f.config, f.in.data(), f.out.data());
    float* power = s.power.data();
    const kiss_fft_cpx* bins = f.out.data();
    for (int k = 0; k < kBins; ++k) power[k] = (bins[k].r * bins[k].r + bins[k].i * bins[k].i) * f.scale;
    power[0] *= 0.5f;  // DC and Nyquist have no mirror image
    power[kBins - 1] *= 0.5f;
    float total = 0;
    for (int k = 0; k < kBins; ++k) total += power[k];
    s.totalPeak = std::max(total, s.totalPeak * s.decay);
}

void BandAnalyzer::Evaluate(BandLevel& level, const AudioSource& source) {
    if (!(level.bandCount >= 1 && level.band >= 0 && level.band < level.bandCount && level.minHz > 0 &&
          level.maxHz > level.minHz && std::isfinite(level.maxHz))) {
        if (!level.warned_)
            Log::Warning("BandLevel on '", level.gameObject().name, "': band ", level.band, " of ", level.bandCount,
                         " between ", level.minHz, " and ", level.maxHz,
                         " Hz does not exist; it needs 0 <= band < bandCount and 0 < minHz < maxHz");
        level.warned_ = true;
        level.value_ = 0;
        return;
    }
    Spectrum& s = SpectrumOf(source);
    if (level.peakClip_ != s.clip) {
        level.peakClip_ = s.clip;
        level.peak_ = 0;
    }
    const double binHz = static_cast<double>(s.clip->frequency()) / kWindowFrames;
    const double ratio = static_cast<double>(level.maxHz) / level.minHz;
    const double lo = level.minHz * std::pow(ratio, static_cast<double>(level.band) / level.bandCount);
    const double hi = level.minHz * std::pow(ratio, static_cast<double>(level.band + 1) / level.bandCount);
    float energy = 0;
    if (lo < binHz * (kBins - 1)) {
        int first = std::max(1, static_cast<int>(std::ceil(lo / binHz)));
        int last = std::min(kBins - 1, static_cast<int>(std::ceil(hi / binHz)) - 1);
        if (first > last)  // a band narrower than a bin reads the bin nearest its centre
            first = last = std::clamp(static_cast<int>(std::lround(std::sqrt(lo * hi) / binHz)), 1, kBins - 1);
        for (int k = first; k <= last; ++k) energy += s.power[k];
    }
    level.peak_ = std::max(energy, level.peak_ * s.decay);
    static const float kRange = std::pow(10.0f, -kBandRangeDecibels / 10);
    const float reference = std::max(level.peak_, s.totalPeak * kRange);
    level.value_ = energy < kNoiseFloor ? 0.0f : std::min(1.0f, std::sqrt(energy / reference));
}

}  // namespace platform
