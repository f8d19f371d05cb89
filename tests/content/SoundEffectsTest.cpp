/*
 * Renders each sound effect and voice line and measures the samples, so that a sound is judged by
 * its signal. Both suites share one check for format, length, peak, loudness, offset and silent
 * ends. Effects are then held to a range of brightness taken from a parameter table, while voice
 * lines must also be periodic at a plausible pitch. The cheers are compared with each other
 * through a set of rounded lengths and pitches.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <set>
#include <tuple>

#include "content/BandAnalysis.h"
#include "content/SoundEffects.h"
#include "content/Soundtrack.h"
#include "content/TrackRenderer.h"
#include "platform/audio/AudioClip.h"

using namespace game;
using namespace game::testing;

namespace {

// Share of the energy above 2 kHz: a chime is bright, a thud is not.
double Brightness(const std::vector<float>& s) {
    BandFilter high(BandFilter::Type::High, 2000.0, Soundtrack::kSampleRate);
    double all = 0, bright = 0;
    for (float v : s) {
        const double h = high(v);
        all += static_cast<double>(v) * v;
        bright += h * h;
    }
    // A silent clip gives 0/0, a NaN, which fails each bound the tests put on it.
    return bright / all;
}

// Pitch (Hz) and periodicity (0..1) of the loudest 40 ms: a voiced sound repeats every glottal period.
std::pair<double, double> Pitch(const std::vector<float>& s, int sampleRate) {
    const std::size_t window = static_cast<std::size_t>(0.04 * sampleRate);
    const auto maxLag = static_cast<std::size_t>(sampleRate / 60);
    std::size_t loudest = 0;
    double most = -1;
    // The bound leaves room for the longest lag after the window, since the search below reads up
    // to loudest + window - 1 + maxLag. Windows overlap by three quarters.
    for (std::size_t i = 0; i + window + maxLag < s.size(); i += window / 4) {
        double e = 0;
        for (std::size_t j = 0; j < window; ++j) e += static_cast<double>(s[i + j]) * s[i + j];
        if (e > most) {
            most = e;
            loudest = i;
        }
    }
    double best = 0;
    std::size_t bestLag = 1;
    for (std::size_t lag = static_cast<std::size_t>(sampleRate / 600); lag <= maxLag; ++lag) {
        double num = 0, a = 0, b = 0;
        for (std::size_t j = 0; j < window; ++j) {
            num += static_cast<double>(s[loudest + j]) * s[loudest + j + lag];
            a += static_cast<double>(s[loudest + j]) * s[loudest + j];
            b += static_cast<double>(s[loudest + j + lag]) * s[loudest + j + lag];
        }
        // Normalised by both energies, so a sound that fades between the two stretches can still
        // score near 1. The small term turns silence into 0 instead of 0/0.
        const double r = num / std::sqrt(a * b + 1e-12);
        // Strictly greater, so on a tie the shorter lag stays: a period is preferred to its
        // multiples.
        if (r > best) {
            best = r;
            bestLag = lag;
        }
    }
    // At 8000 samples a second, a best lag of 40 gives 200 Hz.
    return {static_cast<double>(sampleRate) / static_cast<double>(bestLag), best};
}

// A failed ASSERT leaves only this helper; the calling test goes on with its own checks.
void ExpectCleanShortClip(const platform::AudioClip& clip, float minSeconds, float maxSeconds) {
    EXPECT_EQ(clip.channels(), 1);
    EXPECT_EQ(clip.frequency(), Soundtrack::kSampleRate);
    EXPECT_GE(clip.length(), minSeconds);
    EXPECT_LE(clip.length(), maxSeconds);
    const auto& s = clip.samples();
    ASSERT_FALSE(s.empty());
    float peak = 0.0f;
    double energy = 0, sum = 0;
    for (float v : s) {
        // Has to be tested by itself: std::max(peak, NaN) keeps the old peak, so the peak would
        // not show it.
        ASSERT_TRUE(std::isfinite(v));
        peak = std::max(peak, std::fabs(v));
        energy += static_cast<double>(v) * v;
        sum += v;
    }
    EXPECT_NEAR(peak, TrackRenderer::kPeak, 1e-4);
    EXPECT_GT(std::sqrt(energy / static_cast<double>(s.size())), 0.05);
    // The mean is the constant offset of the wave, which should be close to zero.
    EXPECT_LT(std::fabs(sum / static_cast<double>(s.size())), 0.01);
    // A first or last sample away from zero would be heard as a click.
    EXPECT_LT(std::fabs(s.front()), 1e-4);
    EXPECT_LT(std::fabs(s.back()), 1e-4);
}

// Accepted ranges for one effect. Brightness is a share of energy, so a minimum of 0.0 or a
// maximum of 1.0 leaves that side open.
struct EffectCase {
    SoundEffect effect;
    float minSeconds, maxSeconds;
    double minBrightness, maxBrightness;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EffectCase; failures then show the effect's name instead of raw bytes.
void PrintTo(const EffectCase& c, std::ostream* os) {
    *os << SoundEffects::NameOf(c.effect);
}

class Effects : public ::testing::TestWithParam<EffectCase> {};

}  // namespace

TEST_P(Effects, AreShortCleanAndSoundLikeWhatTheyAre) {
    const EffectCase& e = GetParam();
    const auto clip = Soundtrack::RenderEffect(e.effect);
    EXPECT_EQ(clip->name(), SoundEffects::NameOf(e.effect));
    ExpectCleanShortClip(*clip, e.minSeconds, e.maxSeconds);
    const double brightness = Brightness(clip->samples());
    EXPECT_GE(brightness, e.minBrightness);
    EXPECT_LE(brightness, e.maxBrightness);
}

INSTANTIATE_TEST_SUITE_P(All, Effects,
                         ::testing::Values(EffectCase{SoundEffect::Explosion, 1.0f, 2.5f, 0.0, 0.15},  // a low boom
                                           EffectCase{SoundEffect::Points, 0.2f, 1.0f, 0.35, 1.0},     // a bright chime
                                           EffectCase{SoundEffect::Death, 1.0f, 2.5f, 0.0, 0.3},
                                           EffectCase{SoundEffect::DroneShot, 0.1f, 0.5f, 0.05, 1.0},  // a zap
                                           EffectCase{SoundEffect::LevelCompleted, 1.5f, 3.5f, 0.02, 1.0},
                                           EffectCase{SoundEffect::ShieldHit, 0.2f, 1.0f, 0.1, 1.0},  // metal ringing
                                           EffectCase{SoundEffect::ObstacleHit, 0.2f, 1.0f, 0.0, 0.1},  // a dull thud
                                           EffectCase{SoundEffect::BlasterShot, 0.1f, 0.4f, 0.1, 1.0},  // a zap
                                           EffectCase{SoundEffect::Overheat, 0.5f, 1.5f, 0.05, 1.0},    // a hiss
                                           EffectCase{SoundEffect::MenuClick, 0.05f, 0.2f, 0.05, 1.0},  // a tick
                                           EffectCase{SoundEffect::Unlock, 1.0f, 2.0f, 0.0, 0.1}));  // clank, chime

TEST(VoiceLines, SoundVoicedAndEveryCheerIsItsOwn) {
    std::set<std::tuple<long, long>> cheers;
    for (int i = 0; i < kVoiceLineCount; ++i) {
        SCOPED_TRACE(i);
        // Relies on the enum values running from 0 without gaps.
        const auto line = static_cast<VoiceLine>(i);
        const auto clip = Soundtrack::RenderVoice(line);
        EXPECT_EQ(clip->name(), SoundEffects::NameOf(line));
        ExpectCleanShortClip(*clip, 0.4f, 2.5f);
        // Voiced: strongly periodic at a speaking or shouting pitch, with its energy below the hiss band.
        const auto [hz, periodicity] = Pitch(clip->samples(), clip->frequency());
        EXPECT_GT(periodicity, 0.7);
        // Both limits lie inside the range Pitch searches, so a best lag stuck at either end, near
        // 60 or 600 Hz, fails.
        EXPECT_GE(hz, 70.0);
        EXPECT_LE(hz, 500.0);
        EXPECT_LT(Brightness(clip->samples()), 0.3);
        // Length is rounded to 20 ms and pitch to 10 Hz: 0.8 s at 210 Hz becomes {40, 21}. Two
        // cheers that agree in both collapse into one entry and the count below falls short.
        if (line >= VoiceLine::Cheer1 && line <= VoiceLine::Cheer5)
            cheers.insert({std::lround(clip->length() * 50), std::lround(hz / 10)});
    }
    EXPECT_EQ(cheers.size(), static_cast<std::size_t>(kCheerCount));
}
