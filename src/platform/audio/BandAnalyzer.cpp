#include "platform/audio/BandAnalyzer.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/BandLevel.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace platform {

namespace {

constexpr int kBins = BandAnalyzer::kWindowFrames / 2 + 1;

// What a peak keeps of itself over `frames` clip frames at `rate`.
float Decay(double frames, int rate) {
    return static_cast<float>(std::pow(10.0, -BandAnalyzer::kReleaseDecibelsPerSecond * frames / rate / 10));
}

}  // namespace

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

// Hop h of a clip is the window that ends at clip frame h * kHopFrames; the playhead lies between its hop and the
// later one, whose window ends a hop further on, or at the clip's end.
struct BandAnalyzer::Spectrum {
    Handle source;                         // null: a free slot
    const AudioSource* playing = nullptr;  // the source, during the audio stage that uses this slot
    std::uint64_t frame = 0;               // the last audio stage that used this slot
    const AudioClip* clip = nullptr;
    std::int64_t hop = -1;     // the hop at or before the playhead; -1: none yet
    double position = 0;       // the playhead at the last audio stage, clip frames
    float blend = 0;           // where the playhead lies from the earlier hop (0) to the later one (1)
    float decay = 1;           // what the peaks keep of themselves from the earlier hop to the later one
    float totalPeakAt = 0;     // decaying peak of the whole spectrum's mean square at the earlier hop
    float totalPeakNext = 0;   // and at the later one
    std::uint64_t serial = 0;  // the analyzer's number of the later hop
    std::vector<float> at = std::vector<float>(kBins);    // mean square per bin at the earlier hop
    std::vector<float> next = std::vector<float>(kBins);  // and at the later one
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
    for (BandLevel* level : levels_) {
        level->slot_ = -1;
        if (level->overridden_) continue;
        const AudioSource* source = level->source.get();
        if (!source || !source->clip || source->clip->frames() == 0) {
            level->value_ = 0;
        } else if (source->paused()) {
            continue;  // the playhead does not move, so neither would the value
        } else if (!source->isPlaying() || !Layout(*level, source->clip->frequency())) {
            level->value_ = 0;
        } else {
            level->slot_ = SlotOf(*source);
        }
    }
    for (int i = 0; i < static_cast<int>(spectra_.size()); ++i)
        if (spectra_[static_cast<std::size_t>(i)].frame == frame_) Advance(i);
    for (BandLevel* level : levels_) {
        if (level->slot_ < 0) continue;
        const Spectrum& s = spectra_[static_cast<std::size_t>(level->slot_)];
        if (level->hopSerial_ != s.serial) Catch(*level, s);
        level->value_ = level->atHop_ + (level->atNextHop_ - level->atHop_) * s.blend;
    }
    for (Spectrum& s : spectra_) {
        s.playing = nullptr;
        if (!Object::Resolve(s.source)) s.source = Handle{};
    }
}

bool BandAnalyzer::Layout(BandLevel& level, int rate) {
    if (!(level.bandCount >= 1 && level.band >= 0 && level.band < level.bandCount && level.minHz > 0 &&
          level.maxHz > level.minHz && std::isfinite(level.maxHz))) {
        if (!level.warned_)
            Log::Warning("BandLevel on '", level.gameObject().name, "': band ", level.band, " of ", level.bandCount,
                         " between ", level.minHz, " and ", level.maxHz,
                         " Hz does not exist; it needs 0 <= band < bandCount and 0 < minHz < maxHz");
        level.warned_ = true;
        return false;
    }
    const double binHz = static_cast<double>(rate) / kWindowFrames;
    const double ratio = static_cast<double>(level.maxHz) / level.minHz;
    const double lo = level.minHz * std::pow(ratio, static_cast<double>(level.band) / level.bandCount);
    const double hi = level.minHz * std::pow(ratio, static_cast<double>(level.band + 1) / level.bandCount);
    level.firstBin_ = 0;
    level.lastBin_ = -1;
    if (lo < binHz * (kBins - 1)) {
        level.firstBin_ = std::max(1, static_cast<int>(std::ceil(lo / binHz)));
        level.lastBin_ = std::min(kBins - 1, static_cast<int>(std::ceil(hi / binHz)) - 1);
        if (level.firstBin_ > level.lastBin_)  // a band narrower than a bin reads the bin nearest its centre
            level.firstBin_ = level.lastBin_ =
                std::clamp(static_cast<int>(std::lround(std::sqrt(lo * hi) / binHz)), 1, kBins - 1);
    }
    return true;
}

int BandAnalyzer::SlotOf(const AudioSource& source) {
    Handle key = source.handle();
    int slot = -1, unused = -1;
    for (int i = 0; i < static_cast<int>(spectra_.size()); ++i) {
        const Handle h = spectra_[static_cast<std::size_t>(i)].source;
        if (h == key) {
            slot = i;
            break;
        }
        if (unused < 0 && h == Handle{}) unused = i;
    }
    if (slot < 0) {
        if (unused >= 0) {
            slot = unused;
        } else {
            slot = static_cast<int>(spectra_.size());
            spectra_.emplace_back();
        }
        Spectrum& s = spectra_[static_cast<std::size_t>(slot)];
        s.source = key;
        s.clip = nullptr;
    }
    Spectrum& s = spectra_[static_cast<std::size_t>(slot)];
    s.playing = &source;
    s.frame = frame_;
    return slot;
}

void BandAnalyzer::Advance(int index) {
    Spectrum& s = spectra_[static_cast<std::size_t>(index)];
    const AudioSource& source = *s.playing;
    const AudioClip& clip = *source.clip;
    const auto frames = static_cast<std::int64_t>(clip.frames());
    const int rate = clip.frequency();
    const std::int64_t hops = (frames + kHopFrames - 1) / kHopFrames;
    const double position = source.timeAsDouble() * rate;
    const std::int64_t hop =
        std::clamp(static_cast<std::int64_t>(position) / kHopFrames, std::int64_t{0}, hops - 1);
    auto laterEnd = [&](std::int64_t h) { return std::min((h + 1) * kHopFrames, frames); };

    std::int64_t steps = -1;  // -1: start afresh
    double skipped = 0;       // clip frames the whole spectrum's peak lets go over when starting afresh
    if (s.clip != &clip) {
        s.clip = &clip;
        s.totalPeakNext = 0;
    } else if (s.hop >= 0) {
        if (position >= s.position) {
            steps = hop - s.hop;
            skipped = position - s.position;
        } else if (source.loop) {
            steps = hops - s.hop + hop;
            skipped = static_cast<double>(frames) - s.position + position;
        }
    }
    if (steps < 0 || steps > kMaxHopsPerFrame) {
        s.hop = hop;
        s.totalPeakAt = std::max(Compute(clip, source.loop, hop * kHopFrames, s.at),
                                 s.totalPeakNext * Decay(skipped, rate));
        s.decay = Decay(static_cast<double>(laterEnd(hop) - hop * kHopFrames), rate);
        s.totalPeakNext = std::max(Compute(clip, source.loop, laterEnd(hop), s.next), s.totalPeakAt * s.decay);
        s.serial = ++serial_;
    } else {
        for (; steps > 0; --steps) {
            s.hop = s.hop + 1 < hops ? s.hop + 1 : 0;
            std::swap(s.at, s.next);
            s.totalPeakAt = s.totalPeakNext;
            s.decay = Decay(static_cast<double>(laterEnd(s.hop) - s.hop * kHopFrames), rate);
            s.totalPeakNext = std::max(Compute(clip, source.loop, laterEnd(s.hop), s.next), s.totalPeakAt * s.decay);
            const std::uint64_t previous = s.serial;
            s.serial = ++serial_;
            for (BandLevel* level : levels_)
                if (level->slot_ == index && level->hopSerial_ == previous) Step(*level, s);
        }
    }
    s.position = position;
    const double from = static_cast<double>(hop * kHopFrames), to = static_cast<double>(laterEnd(hop));
    s.blend = static_cast<float>(std::clamp((position - from) / (to - from), 0.0, 1.0));
}

float BandAnalyzer::Compute(const AudioClip& clip, bool loop, std::int64_t end, std::vector<float>& power) {
    ++spectraComputed_;
    Fft& f = *fft_;
    const auto frames = static_cast<std::int64_t>(clip.frames());
    const int channels = clip.channels();
    const float* data = clip.samples().data();
    const float toMono = 1.0f / static_cast<float>(channels);
    const std::int64_t start = end - kWindowFrames;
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
                if (!loop) {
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
    float* p = power.data();
    const kiss_fft_cpx* bins = f.out.data();
    for (int k = 0; k < kBins; ++k) p[k] = (bins[k].r * bins[k].r + bins[k].i * bins[k].i) * f.scale;
    p[0] *= 0.5f;  // DC and Nyquist have no mirror image
    p[kBins - 1] *= 0.5f;
    float total = 0;
    for (int k = 0; k < kBins; ++k) total += p[k];
    return total;
}

void BandAnalyzer::Step(BandLevel& level, const Spectrum& s) {
    level.atHop_ = level.atNextHop_;
    level.atNextHop_ = ValueOf(level, s.next, s.totalPeakNext, s.decay);
    level.hopSerial_ = s.serial;
}

void BandAnalyzer::Catch(BandLevel& level, const Spectrum& s) {
    if (level.peakClip_ != s.clip) {
        level.peakClip_ = s.clip;
        level.peak_ = 0;
    }
    level.atHop_ = ValueOf(level, s.at, s.totalPeakAt, 1);
    level.atNextHop_ = ValueOf(level, s.next, s.totalPeakNext, s.decay);
    level.hopSerial_ = s.serial;
}

float BandAnalyzer::ValueOf(BandLevel& level, const std::vector<float>& power, float totalPeak, float decay) {
    float energy = 0;
    for (int k = level.firstBin_; k <= level.lastBin_; ++k) energy += power[static_cast<std::size_t>(k)];
    level.peak_ = std::max(energy, level.peak_ * decay);
    static const float kRange = std::pow(10.0f, -kBandRangeDecibels / 10);
    const float reference = std::max(level.peak_, totalPeak * kRange);
    return energy < kNoiseFloor ? 0.0f : std::min(1.0f, std::sqrt(energy / reference));
}

}  // namespace platform
