#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "content/BandAnalysis.h"
#include "content/Composer.h"
#include "content/Soundtrack.h"
#include "content/TrackRenderer.h"
#include "platform/audio/AudioClip.h"

using namespace game;
using namespace game::testing;
using Kind = Composition::SectionKind;

namespace {

constexpr double kHop = 0.01;  // seconds per loudness window

double Seconds(const Composition& c, int bar) {
    return static_cast<double>(c.FrameAt(4.0 * bar)) / static_cast<double>(c.sampleRate());
}

const Composition::Section& First(const Composition& c, Kind kind) {
    for (const auto& s : c.sections())
        if (s.kind == kind) return s;
    throw std::logic_error("no such section");
}

// Peak |x[i] - x[i-1]| over frames [from, to) of one channel.
float LargestStep(const std::vector<float>& s, int channels, int channel, std::size_t from, std::size_t to) {
    float step = 0.0f;
    for (std::size_t f = std::max<std::size_t>(from, 1); f < to; ++f)
        step = std::max(step, std::fabs(s[f * channels + channel] - s[(f - 1) * channels + channel]));
    return step;
}

double Rms(const std::vector<float>& s, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}

// Onsets of the three bands, each scaled by its own mean so that quiet hats count as much as loud kicks.
std::vector<double> BeatOnsets(const std::vector<float>& mono, int sampleRate) {
    std::vector<double> total;
    for (Band band : {Band::Low, Band::Mid, Band::High}) {
        const auto onsets = Onsets(BandLoudness(mono, sampleRate, band, kHop));
        const double mean = Mean(onsets);
        total.resize(onsets.size(), 0.0);
        for (std::size_t i = 0; i < onsets.size(); ++i) total[i] += mean > 0 ? onsets[i] / mean : 0.0;
    }
    return total;
}

// Hops where the summed onset strength peaks above half its typical peak, per second.
double OnsetsPerSecond(const std::vector<double>& onsets) {
    std::vector<double> sorted(onsets);
    std::sort(sorted.begin(), sorted.end());
    const double threshold = 0.5 * sorted[sorted.size() * 99 / 100];
    int count = 0;
    for (std::size_t i = 1; i + 1 < onsets.size(); ++i)
        if (onsets[i] > threshold && onsets[i] >= onsets[i - 1] && onsets[i] > onsets[i + 1]) ++count;
    return count / (static_cast<double>(onsets.size()) * kHop);
}

// Distance of a[aFrom..] from the best-scaled b[bFrom..] over n samples, relative to a: 0 for one sound at two gains.
double MismatchAfterGain(const std::vector<float>& a, std::size_t aFrom, const std::vector<float>& b, std::size_t bFrom,
                         std::size_t n) {
    double ab = 0, bb = 0, aa = 0;
    for (std::size_t i = 0; i < n; ++i) {
        ab += static_cast<double>(a[aFrom + i]) * b[bFrom + i];
        bb += static_cast<double>(b[bFrom + i]) * b[bFrom + i];
        aa += static_cast<double>(a[aFrom + i]) * a[aFrom + i];
    }
    const double g = ab / bb;
    double err = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double d = a[aFrom + i] - g * b[bFrom + i];
        err += d * d;
    }
    return std::sqrt(err / aa);
}

}  // namespace

TEST(SoundtrackPlan, EveryLevelLastsTwoToThreeMinutesWithItsOwnTempoAndKey) {
    std::set<float> tempos;
    std::set<std::pair<int, int>> keys;
    for (int level = 1; level <= Soundtrack::kLevels; ++level) {
        SCOPED_TRACE(level);
        const Composition c = Soundtrack::LevelComposition(level);
        const float length = Soundtrack::LevelLengthSeconds(level);
        EXPECT_GE(length, 120.0f);
        EXPECT_LE(length, 180.0f);
        EXPECT_GE(c.bpm(), 96.0f);
        EXPECT_LE(c.bpm(), 150.0f);
        tempos.insert(c.bpm());
        keys.insert({c.root(), static_cast<int>(c.scale())});

        // Intro, build → drop at least twice, a breakdown, outro; the last bar ends early enough to ring out.
        const auto& s = c.sections();
        ASSERT_GE(s.size(), 7u);
        EXPECT_EQ(s.front().kind, Kind::Intro);
        EXPECT_EQ(s.back().kind, Kind::Outro);
        int drops = 0;
        for (std::size_t i = 1; i < s.size(); ++i) {
            EXPECT_EQ(s[i].firstBar, s[i - 1].firstBar + s[i - 1].bars);
            if (s[i].kind == Kind::Drop) {
                EXPECT_EQ(s[i - 1].kind, Kind::Build);
                ++drops;
            }
        }
        EXPECT_GE(drops, 2);
        EXPECT_NO_THROW(First(c, Kind::Breakdown));
        EXPECT_LT(Seconds(c, c.bars()), length - 1.0);
    }
    EXPECT_EQ(tempos.size(), 30u);
    EXPECT_EQ(keys.size(), 30u);
}

TEST(SoundtrackPlan, RejectsLevelsOutsideTheGame) {
    EXPECT_THROW(Soundtrack::LevelLengthSeconds(0), std::out_of_range);
    EXPECT_THROW(Soundtrack::RenderLevel(31), std::out_of_range);
}

// The one full-length render of the suite (about a second optimised, tens of seconds under the sanitizers).
TEST(SoundtrackRender, LevelTrackHasItsAnnouncedLengthAndStaysClean) {
    const int level = 30;
    const Composition c = Soundtrack::LevelComposition(level);
    const auto clip = Soundtrack::RenderLevel(level);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), Soundtrack::kSampleRate);
    EXPECT_EQ(clip->length(), Soundtrack::LevelLengthSeconds(level));

    const auto& s = clip->samples();
    float peak = 0.0f;
    std::size_t notFinite = 0;
    for (float v : s) {
        if (!std::isfinite(v)) ++notFinite;
        peak = std::max(peak, std::fabs(v));
    }
    EXPECT_EQ(notFinite, 0u);
    EXPECT_NEAR(peak, TrackRenderer::kPeak, 1e-4);

    // No offset: neither over the track nor over any second of it.
    const std::size_t sr = Soundtrack::kSampleRate;
    for (int ch = 0; ch < 2; ++ch) {
        double total = 0, worst = 0;
        for (std::size_t start = 0; start + sr <= clip->frames(); start += sr) {
            double sum = 0;
            for (std::size_t f = start; f < start + sr; ++f) sum += s[f * 2 + ch];
            total += sum;
            worst = std::max(worst, std::fabs(sum / static_cast<double>(sr)));
        }
        EXPECT_LT(std::fabs(total / static_cast<double>(clip->frames())), 1e-3) << "channel " << ch;
        EXPECT_LT(worst, 0.02) << "channel " << ch;
    }

    // Starts and ends on silence, and no section boundary is a step larger than the sound around it.
    EXPECT_LT(std::fabs(s[0]) + std::fabs(s[1]), 1e-4);
    EXPECT_LT(std::fabs(s[s.size() - 1]) + std::fabs(s[s.size() - 2]), 1e-4);
    for (const auto& section : c.sections()) {
        const auto at = static_cast<std::size_t>(c.FrameAt(4.0 * section.firstBar));
        if (at < 2000) continue;
        for (int ch = 0; ch < 2; ++ch) {
            const float step = LargestStep(s, 2, ch, at, at + 1);
            const float around =
                std::max(LargestStep(s, 2, ch, at - 2000, at), LargestStep(s, 2, ch, at + 1, at + 2000));
            EXPECT_LE(step, around) << "bar " << section.firstBar << " channel " << ch;
        }
    }

    // An excerpt is the same music as that part of the whole track, only normalised on its own.
    const auto excerpt = Soundtrack::RenderLevelExcerpt(level, 60.0f, 2.0f);
    const std::size_t skip = 0.1 * Soundtrack::kSampleRate * 2;  // past the excerpt's fade-in
    EXPECT_LT(MismatchAfterGain(excerpt->samples(), skip, s, 60 * sr * 2 + skip, sr * 2), 1e-3);
}

TEST(SoundtrackRender, SameRequestGivesTheSameSamples) {
    const auto a = Soundtrack::RenderLevelExcerpt(7, 40.0f, 1.0f);
    const auto b = Soundtrack::RenderLevelExcerpt(7, 40.0f, 1.0f);
    ASSERT_EQ(a->frames(), static_cast<std::size_t>(Soundtrack::kSampleRate));
    EXPECT_TRUE(a->samples() == b->samples());
    EXPECT_TRUE(Soundtrack::RenderEffect(SoundEffect::Explosion)->samples() ==
                Soundtrack::RenderEffect(SoundEffect::Explosion)->samples());
}

// The end of the first drop and the start of the breakdown after it: what music-driven scenery sees.
class LevelBands : public ::testing::TestWithParam<int> {};

TEST_P(LevelBands, MoveWithTheBeatAndDropAwayInTheBreakdown) {
    const int level = GetParam();
    const Composition c = Soundtrack::LevelComposition(level);
    const double breakdown = Seconds(c, First(c, Kind::Breakdown).firstBar);
    constexpr double kDrop = 8.0, kBreak = 6.0;
    const auto clip = Soundtrack::RenderLevelExcerpt(level, static_cast<float>(breakdown - kDrop), kDrop + kBreak);
    const auto mono = Mono(clip->samples(), clip->channels());
    const int sr = clip->frequency();
    const auto dropHops = static_cast<std::size_t>(kDrop / kHop);
    const std::size_t dropFrom = 50;  // past the excerpt's fade-in

    for (Band band : {Band::Low, Band::Mid, Band::High}) {
        SCOPED_TRACE(static_cast<int>(band));
        const auto loud = BandLoudness(mono, sr, band, kHop);
        // Every band sounds in the drop, and moves: hits, not a steady wash.
        EXPECT_GT(Mean(loud, dropFrom, dropHops), 1e-3);
        EXPECT_GT(Variation(loud, dropFrom, dropHops), 0.25);
        if (band == Band::Low) {
            // The kick and bass stop with the drop: at least 8 dB down in the breakdown.
            EXPECT_GT(Mean(loud, dropFrom, dropHops), 2.5 * Mean(loud, dropHops + 50, loud.size() - 10));
        }
    }

    // The hits fall on the beat grid of the level's tempo: onsets repeat a beat later, not a 32nd off it.
    std::vector<double> onsets = BeatOnsets(mono, sr);
    onsets.resize(dropHops);
    const double beatHops = 60.0 / c.bpm() / kHop;
    const double onBeat = Autocorrelation(onsets, static_cast<std::size_t>(std::lround(beatHops)));
    const double offBeat = std::max(Autocorrelation(onsets, static_cast<std::size_t>(std::lround(beatHops * 0.875))),
                                    Autocorrelation(onsets, static_cast<std::size_t>(std::lround(beatHops * 1.125))));
    EXPECT_GT(onBeat, 0.25);
    EXPECT_GT(onBeat, 3.0 * offBeat);
}

// Four-on-the-floor, breakbeat, half-time and two-step grooves, from the calmest level to the fiercest.
INSTANTIATE_TEST_SUITE_P(Grooves, LevelBands, ::testing::Values(1, 5, 7, 30));

TEST(SoundtrackRender, LaterLevelsAreDenserAndLouder) {
    struct Drop {
        double rms;
        double onsetsPerSecond;
    };
    auto measure = [](int level) {
        const Composition c = Soundtrack::LevelComposition(level);
        const auto& drop = First(c, Kind::Drop);
        const auto clip =
            Soundtrack::RenderLevelExcerpt(level, static_cast<float>(Seconds(c, drop.firstBar + 1)), 6.0f);
        const auto& s = clip->samples();
        return Drop{Rms(s, 0, s.size()), OnsetsPerSecond(BeatOnsets(Mono(s, 2), clip->frequency()))};
    };
    const Drop first = measure(1), middle = measure(15), last = measure(30);
    // Both are peak-normalised, so a higher RMS means more sound packed under the same peak.
    EXPECT_GT(middle.rms, first.rms);
    EXPECT_GT(last.rms, 1.2 * first.rms);
    EXPECT_GT(middle.onsetsPerSecond, first.onsetsPerSecond);
    EXPECT_GT(last.onsetsPerSecond, 1.5 * first.onsetsPerSecond);
}

TEST(SoundtrackRender, MenuLoopRunsOnIntoItsOwnStart) {
    const auto clip = Soundtrack::RenderMenuLoop();
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->length(), Soundtrack::MenuLoopLengthSeconds());
    EXPECT_GE(clip->length(), 30.0f);
    EXPECT_LE(clip->length(), 60.0f);
    EXPECT_EQ(clip->channels(), 2);
    const auto& s = clip->samples();
    float peak = 0.0f;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    EXPECT_NEAR(peak, TrackRenderer::kPeak, 1e-4);

    // Played end → start, the clip must sound exactly like its notes played twice in a row, tails and all.
    const Composition loop = Composer::MenuLoop();
    const std::int64_t n = loop.frames();
    Composition twice("menu twice", loop.bpm(), loop.sampleRate(), loop.channels());
    twice.SetMix(loop.duckDepth(), loop.masterDrive());
    twice.SetFrames(2 * n, false);
    for (const auto& in : loop.instruments()) twice.AddInstrument(in);
    for (const auto& note : loop.notes()) {
        twice.AddNote(note);
        NoteEvent again = note;
        again.start += n;
        twice.AddNote(again);
    }
    const std::size_t sr = loop.sampleRate();
    const auto join =
        TrackRenderer::RenderExcerpt(twice, n - static_cast<std::int64_t>(sr), 2 * static_cast<std::int64_t>(sr));
    const std::size_t margin = sr / 10;  // past the excerpt's fades
    const std::size_t frames = static_cast<std::size_t>(n);
    EXPECT_LT(MismatchAfterGain(s, (frames - sr + margin) * 2, join, margin * 2, (sr - margin) * 2), 1e-3)
        << "before the join";
    EXPECT_LT(MismatchAfterGain(s, 0, join, sr * 2, (sr - margin) * 2), 1e-3) << "after the join";
}
