#pragma once
// Measurements on rendered audio for the synthesiser tests: band loudness over time, onsets, periodicity.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

namespace game::testing {

// Second-order Butterworth sections (RBJ cookbook), two in a row for a steeper edge.
class BandFilter {
public:
    enum class Type { Low, High };
    BandFilter(Type type, double hz, double sampleRate) {
        const double w = 2.0 * std::numbers::pi * hz / sampleRate;
        const double alpha = std::sin(w) / std::sqrt(2.0);
        const double c = std::cos(w);
        const double a0 = 1.0 + alpha;
        if (type == Type::Low) {
            b0_ = (1.0 - c) / 2.0 / a0;
            b1_ = (1.0 - c) / a0;
        } else {
            b0_ = (1.0 + c) / 2.0 / a0;
            b1_ = -(1.0 + c) / a0;
        }
        b2_ = b0_;
        a1_ = -2.0 * c / a0;
        a2_ = (1.0 - alpha) / a0;
    }
    double operator()(double x) {
        for (auto& s : stages_) {
            const double y = b0_ * x + b1_ * s[0] + b2_ * s[1] - a1_ * s[2] - a2_ * s[3];
            s[1] = s[0];
            s[0] = x;
            s[3] = s[2];
            s[2] = y;
            x = y;
        }
        return x;
    }

private:
    double b0_, b1_, b2_, a1_, a2_;
    double stages_[2][4] = {};
};

enum class Band { Low, Mid, High };

inline std::vector<float> Mono(const std::vector<float>& interleaved, int channels) {
    std::vector<float> m(interleaved.size() / static_cast<std::size_t>(channels));
    for (std::size_t f = 0; f < m.size(); ++f) {
        double s = 0;
        for (int ch = 0; ch < channels; ++ch)
            s += interleaved[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(ch)];
        m[f] = static_cast<float>(s / channels);
    }
    return m;
}

// RMS per `hopSeconds` of a band: low < 150 Hz (kick, bass), mid 400 Hz–2.5 kHz (snare, leads), high > 5 kHz (hats).
inline std::vector<double> BandLoudness(const std::vector<float>& mono, int sampleRate, Band band, double hopSeconds) {
    const double sr = sampleRate;
    BandFilter lowPass(BandFilter::Type::Low, band == Band::Low ? 150.0 : 2500.0, sr);
    BandFilter highPass(BandFilter::Type::High, band == Band::High ? 5000.0 : 400.0, sr);
    const auto hop = static_cast<std::size_t>(hopSeconds * sr);
    std::vector<double> out;
    double sum = 0;
    std::size_t n = 0;
    for (float v : mono) {
        double x = v;
        if (band != Band::High) x = lowPass(x);
        if (band != Band::Low) x = highPass(x);
        sum += x * x;
        if (++n == hop) {
            out.push_back(std::sqrt(sum / static_cast<double>(n)));
            sum = 0;
            n = 0;
        }
    }
    return out;
}

// Rises in loudness, hop by hop: large where something starts to sound.
inline std::vector<double> Onsets(const std::vector<double>& loudness) {
    std::vector<double> out(loudness.size(), 0.0);
    for (std::size_t i = 1; i < loudness.size(); ++i) out[i] = std::max(0.0, loudness[i] - loudness[i - 1]);
    return out;
}

// Normalised autocorrelation of `x` (mean removed) at a lag in hops.
inline double Autocorrelation(const std::vector<double>& x, std::size_t lag) {
    double mean = 0;
    for (double v : x) mean += v;
    mean /= static_cast<double>(x.size());
    double num = 0, den = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double a = x[i] - mean;
        den += a * a;
        if (i + lag < x.size()) num += a * (x[i + lag] - mean);
    }
    return den > 0 ? num / den : 0.0;
}

inline double Mean(const std::vector<double>& x, std::size_t from = 0, std::size_t to = static_cast<std::size_t>(-1)) {
    to = std::min(to, x.size());
    double s = 0;
    for (std::size_t i = from; i < to; ++i) s += x[i];
    return to > from ? s / static_cast<double>(to - from) : 0.0;
}

// Standard deviation over mean: how much a band's loudness moves.
inline double Variation(const std::vector<double>& x, std::size_t from, std::size_t to) {
    const double m = Mean(x, from, to);
    double s = 0;
    for (std::size_t i = from; i < to; ++i) s += (x[i] - m) * (x[i] - m);
    return m > 0 ? std::sqrt(s / static_cast<double>(to - from)) / m : 0.0;
}

}  // namespace game::testing
