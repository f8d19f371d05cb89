/*
 * Checks BandLevel, which turns the part of a clip around its source's playhead into a level from
 * 0 to 1 for one frequency band. Clips are synthesised from formulas so that the expected bands
 * are known, and Music puts one source and its listeners in a World that the tests step by hand,
 * with no audio output added. The tests cover which band lights, how the gain adapts, what
 * interrupts a level, overrides, and invalid settings. Others demand bit-equal levels at equal
 * playheads whatever the frame times, and one spectrum per hop and source.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/BandAnalyzer.h"
#include "platform/audio/BandLevel.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace platform {
namespace {

// A power of two, so adding up frame times loses nothing to rounding.
constexpr double kFrame = 1.0 / 64;
constexpr double kTwoPi = 6.283185307179586;

// Mono clip of `seconds` at `rate` whose sample at time t is f(t).
std::shared_ptr<AudioClip> Synth(float seconds, const std::function<double(double)>& f, int rate = 48000) {
    std::vector<float> s(static_cast<std::size_t>(seconds * rate));
    // Samples are computed in time order and before Synth returns, so f may carry state from one
    // call to the next and may capture the caller's locals by reference.
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<float>(f(static_cast<double>(i) / rate));
    return std::make_shared<AudioClip>("synth", 1, rate, std::move(s));
}

std::shared_ptr<AudioClip> Sine(float seconds, double hz, double amplitude = 0.5) {
    return Synth(seconds, [=](double t) { return amplitude * std::sin(kTwoPi * hz * t); });
}

// A source and `count` BandLevels listening to it (band i % bandCount), in a World of their own.
struct Music {
    // The World owns the source and the bands; the pointers below only refer to its objects and go
    // stale when those are destroyed.
    World world;
    AudioSource* source = nullptr;
    std::vector<BandLevel*> bands;

    explicit Music(std::shared_ptr<const AudioClip> clip, int count = 8, int bandCount = 8, float minHz = 40,
                   float maxHz = 12000) {
        source = &world.CreateGameObject("Musica").AddComponent<AudioSource>();
        source->clip = std::move(clip);
        source->loop = true;
        // A count above bandCount starts again at band 0, giving several listeners to one band; a
        // count of 0 adds none. The source is not started, so each test calls Play itself.
        for (int i = 0; i < count; ++i) bands.push_back(&Listen(*source, i % bandCount, bandCount, minHz, maxHz));
    }
    // The new band is not added to bands; the caller keeps the reference if it needs it.
    BandLevel& Listen(AudioSource& s, int band, int bandCount = 8, float minHz = 40, float maxHz = 12000) {
        auto& b = world.CreateGameObject("Banda").AddComponent<BandLevel>();
        b.source = &s;
        b.band = band;
        b.bandCount = bandCount;
        b.minHz = minHz;
        b.maxHz = maxHz;
        return b;
    }
    void Run(double seconds) {
        // Rounds to whole frames: 0.25 s is 16 frames, while 0.1 s becomes 6 frames, or 0.094 s.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) world.Step(kFrame);
    }
};

struct Layout {
    int rate;
    int bandCount;
    float minHz, maxHz;
};

TEST(BandLevelTest, ASineLightsItsOwnBandAndNoOther) {
    const Layout layouts[] = {{48000, 8, 40, 12000}, {44100, 8, 40, 12000}, {48000, 4, 100, 10000}};
    for (const Layout& l : layouts) {
        for (int k = 0; k < l.bandCount; ++k) {
            // Bands are equal steps in the logarithm of frequency. From 40 to 12000 Hz the ratio
            // is 300, so the middle of band 0 of 8 is 40 * 300^(0.5 / 8), about 57 Hz. By the same
            // rule band 4 runs from about 693 to 1413 Hz, which is why the 1 kHz tones in the
            // other tests are read from bands[4].
            double hz = l.minHz * std::pow(l.maxHz / l.minHz, (k + 0.5) / l.bandCount);  // mid-band, in octaves
            SCOPED_TRACE(::testing::Message() << l.rate << " Hz clip, " << l.bandCount << " bands from " << l.minHz
                                              << " to " << l.maxHz << " Hz, tone at " << hz << " Hz");
            Music m(Synth(2, [&](double t) { return 0.5 * std::sin(kTwoPi * hz * t); }, l.rate), l.bandCount,
                    l.bandCount, l.minHz, l.maxHz);
            m.source->Play();
            m.source->setTime(0.5f);  // the very first window holds nothing but the tone
            m.Run(0.25);
            for (int j = 0; j < l.bandCount; ++j) {
                if (j == k)
                    EXPECT_GT(m.bands[j]->level(), 0.9f);
                else
                    EXPECT_LT(m.bands[j]->level(), 0.1f) << "band " << j;
            }
        }
    }
}

TEST(BandLevelTest, SilenceReadsExactlyZero) {
    // A tone, then silence well longer than the window.
    auto clip = Synth(1, [](double t) { return t < 0.5 ? 0.5 * std::sin(kTwoPi * 1000 * t) : 0.0; });
    Music m(clip);
    m.source->loop = false;
    m.source->Play();
    m.Run(0.4);
    EXPECT_GT(m.bands[4]->level(), 0.9f);
    // The playhead is now near 0.70 s, 0.2 s after the tone stopped but well before the clip's end
    // at 1 s, so the zeros come from silence and not from a source that has finished.
    m.Run(0.3);
    for (const BandLevel* b : m.bands) EXPECT_EQ(b->level(), 0.0f);
}

TEST(BandLevelTest, QuietAndLoudTracksBothUseTheWholeRange) {
    // The amplitudes span a factor of 1000, so a level with a fixed scale could not pass 0.9 for
    // all of them; the gain has to follow the track.
    for (double amplitude : {0.5, 0.05, 0.0005}) {
        SCOPED_TRACE(amplitude);
        Music m(Sine(2, 1000, amplitude));
        m.source->Play();
        m.Run(1);
        EXPECT_GT(m.bands[4]->level(), 0.9f);
    }
}

TEST(BandLevelTest, AfterALoudPassageTheGainRecoversWithinSeconds) {
    // 3 s at half scale, then 9 s twenty decibels quieter.
    auto clip = Synth(12, [](double t) { return (t < 3 ? 0.5 : 0.05) * std::sin(kTwoPi * 1000 * t); });
    Music m(clip);
    m.source->loop = false;
    m.source->Play();
    // Each starts at the far end of the range, so the first frame replaces it unless the level
    // sits exactly there. They are updated every frame to catch an overshoot between the checks.
    float lowest = 1, highest = 0;
    auto track = [&](double seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) {
            m.world.Step(kFrame);
            lowest = std::min(lowest, m.bands[4]->level());
            highest = std::max(highest, m.bands[4]->level());
        }
    };
    // Now 0.2 s past the drop. Twenty decibels is a factor of 10 in amplitude, so with the gain
    // still set for 0.5 the tone at 0.05 reads about 0.1.
    track(3.2);
    EXPECT_NEAR(m.bands[4]->level(), 0.1f, 0.03f) << "just after the drop the gain is still the loud one's";
    track(1);
    float recovering = m.bands[4]->level();
    EXPECT_GT(recovering, 0.15f);
    EXPECT_LT(recovering, 0.5f) << "the gain lets go over seconds, not at once";
    // Ends near 11.7 s, inside the 12 s clip, so the source is still playing when the recovered
    // level is read.
    track(7.5);
    EXPECT_GT(m.bands[4]->level(), 0.9f);
    EXPECT_GE(lowest, 0.0f);
    EXPECT_LE(highest, 1.0f);
}

// A deterministic stand-in for music: a kick, a bass line, a lead and hiss.
std::shared_ptr<AudioClip> SomeMusic() {
    // The lambda takes its own copy of the seed, so every call of SomeMusic yields the same
    // samples.
    std::uint32_t seed = 12345;
    return Synth(4, [seed](double t) mutable {
        seed = seed * 1664525u + 1013904223u;
        double beat = std::fmod(t, 0.5);
        double kick = std::exp(-beat * 20) * std::sin(kTwoPi * 55 * beat);
        double bass = 0.2 * std::sin(kTwoPi * (t < 2 ? 110 : 147) * t);
        double lead = 0.1 * std::sin(kTwoPi * 880 * t) * (std::fmod(t, 0.25) < 0.125);
        // Dropping the low 8 bits, the least random ones of such a generator, leaves 24; dividing
        // by 2^24 gives 0 up to 1, so the hiss stays within 0.01 of zero.
        double hiss = 0.02 * (static_cast<double>(seed >> 8) / (1 << 24) - 0.5);
        return 0.5 * kick + bass + lead + hiss;
    });
}

TEST(BandLevelTest, TheSameTrackGivesTheSameLevelsEveryRun) {
    auto clip = SomeMusic();
    // Each run builds a new World, so an equal result cannot come from state kept by the first
    // one.
    auto run = [&] {
        Music m(clip);
        m.source->Play();
        std::vector<float> levels;
        for (int f = 0; f < 256; ++f) {
            m.world.Step(kFrame);
            for (const BandLevel* b : m.bands) levels.push_back(b->level());
        }
        return levels;
    };
    auto first = run();
    EXPECT_EQ(first, run());
    // Two runs of zeros would also be equal. Of the 256 * 8 levels more than 256 must exceed 0.5,
    // which is over one lit band per frame on average.
    int lit = 0;
    for (float v : first) lit += v > 0.5f;
    EXPECT_GT(lit, 256) << "the track lights the bands";
}

struct Interruption {
    const char* name;
    std::function<void(Music&)> act;
    bool holds;  // keeps the value it had; otherwise reads 0
};

TEST(BandLevelTest, OnlyAPlayingSourceIsHeard) {
    const Interruption cases[] = {
        {"Stop", [](Music& m) { m.source->Stop(); }, false},
        {"Pause holds the last value", [](Music& m) { m.source->Pause(); }, true},
        {"clip removed", [](Music& m) { m.source->clip = nullptr; }, false},
        {"no source", [](Music& m) { m.bands[4]->source = nullptr; }, false},
        {"source destroyed", [](Music& m) { m.world.Destroy(m.source->gameObject()); }, false},
        {"source disabled", [](Music& m) { m.source->setEnabled(false); }, false},
        {"the BandLevel disabled", [](Music& m) { m.bands[4]->setEnabled(false); }, false},
        {"a clip that does not loop ends", [](Music& m) {
             // Only 0.1 s of the 2 s clip is left, so the 0.25 s run that follows passes its end.
             m.source->loop = false;
             m.source->setTime(1.9f);
         }, false},
    };
    for (const Interruption& c : cases) {
        SCOPED_TRACE(c.name);
        Music m(Sine(2, 1000));
        m.source->Play();
        m.Run(0.25);
        float before = m.bands[4]->level();
        // Without a clearly lit band first, reading 0 afterwards or holding the value would prove
        // nothing.
        ASSERT_GT(before, 0.5f);
        c.act(m);
        m.Run(0.25);
        EXPECT_EQ(m.bands[4]->level(), c.holds ? before : 0.0f);
    }
}

TEST(BandLevelTest, AnOverrideStandsInUntilCleared) {
    Music m(Sine(2, 1000));
    // Both values lie outside what the tone itself gives, above 0.9 in band 4 and below 0.1 in
    // band 5, so an override cannot be mistaken for a measurement.
    m.bands[4]->SetOverride(0.3f);
    m.bands[5]->SetOverride(0.7f);
    m.Run(0.1);
    EXPECT_EQ(m.bands[4]->level(), 0.3f) << "without music";
    m.source->Play();
    m.Run(0.25);
    EXPECT_EQ(m.bands[4]->level(), 0.3f) << "and with it";
    EXPECT_EQ(m.bands[5]->level(), 0.7f);
    m.bands[4]->ClearOverride();
    m.bands[5]->ClearOverride();
    // A single frame: the measured level must be back at once after clearing, with no fade from
    // the override.
    m.Run(kFrame);
    EXPECT_GT(m.bands[4]->level(), 0.9f);
    EXPECT_LT(m.bands[5]->level(), 0.1f);
}

// Steps `m` until its clock, in 1/256 s ticks, reaches `until`, with frame times cycling through `ticks`.
void RunTicks(Music& m, const std::vector<int>& ticks, long long& clock, long long until, std::size_t& next) {
    // The clock can pass `until` when the frame times do not add up to it, so callers pick cycles
    // that do. `next` lives with the caller, so a cycle carries on where the last call left it.
    // Ticks of 1/256 s are exact in binary, so the World's time and the integer clock do not drift
    // apart.
    while (clock < until) {
        const int t = ticks[next++ % ticks.size()];
        m.world.Step(t / 256.0);
        clock += t;
    }
}

TEST(BandLevelTest, SpectraFollowTheMusicNotTheFrameRate) {
    // The hop at or before a playhead of t seconds in a 48 kHz clip.
    auto hop = [](double t) { return static_cast<std::uint64_t>(t * 48000) / BandAnalyzer::kHopFrames; };
    const std::vector<int> frameTimes[] = {{1}, {4}, {16}, {2, 6}};
    for (const auto& ticks : frameTimes) {
        SCOPED_TRACE(::testing::Message() << "frame times of " << ticks.front() << "/256 s and on");
        // Ten bands here and two more on the second source make twelve listeners, yet the counts
        // below expect one spectrum per hop for each source: bands on one source share it.
        Music m(Sine(4, 1000), 10);
        auto& second = m.world.CreateGameObject("Otra").AddComponent<AudioSource>();
        second.clip = Sine(4, 200);
        second.loop = true;
        m.Listen(second, 1);
        m.Listen(second, 2);
        m.source->Play();
        second.Play();
        long long clock = 0;
        std::size_t next = 0;
        RunTicks(m, ticks, clock, 64, next);
        auto* analyzer = m.world.Get<BandAnalyzer>();
        ASSERT_NE(analyzer, nullptr);
        // Counting starts at 0.25 s, which leaves out whatever is computed when playback begins.
        // The clock ends at 2 s, short of the loop's wrap at 4 s, so hop() can take the elapsed
        // time as the playhead.
        std::uint64_t before = analyzer->spectraComputed();
        RunTicks(m, ticks, clock, 320, next);
        EXPECT_EQ(analyzer->spectraComputed() - before, 2 * (hop(1.25) - hop(0.25))) << "one per hop and source";
        second.Pause();
        before = analyzer->spectraComputed();
        RunTicks(m, ticks, clock, 448, next);
        EXPECT_EQ(analyzer->spectraComputed() - before, hop(1.75) - hop(1.25)) << "none for a paused source";
        m.source->Stop();
        before = analyzer->spectraComputed();
        RunTicks(m, ticks, clock, 512, next);
        EXPECT_EQ(analyzer->spectraComputed(), before) << "none for a stopped one";
    }
}

TEST(BandLevelTest, TheLevelsDependOnlyOnThePlayheadNotOnTheFrameTimes) {
    // Steady, fine, coarse and jittering frame times (in 1/256 s) that all meet every quarter of a second, through
    // the loop's wrap at 4 s.
    const std::vector<int> frameTimes[] = {{4}, {1}, {16}, {2, 6}, {8, 4, 4}, {3, 5, 1, 7}};
    auto clip = SomeMusic();
    std::vector<float> first;
    for (const auto& ticks : frameTimes) {
        SCOPED_TRACE(::testing::Message() << "frame times of " << ticks.front() << "/256 s and on");
        Music m(clip);
        m.source->Play();
        long long clock = 0;
        std::size_t next = 0;
        std::vector<float> levels;
        // 22 quarters are 5.5 s, so the last six are read after the 4 s loop has wrapped.
        for (long long quarter = 1; quarter <= 22; ++quarter) {
            RunTicks(m, ticks, clock, quarter * 64, next);
            // Levels can be compared only at equal playheads; a cycle that does not add up to a
            // quarter second, such as {3}, would overshoot and stop here.
            ASSERT_EQ(clock, quarter * 64);
            for (const BandLevel* b : m.bands) levels.push_back(b->level());
        }
        // The first cycle, steady steps of 1/64 s, is the reference. The others must match it bit
        // for bit, without a tolerance.
        if (first.empty())
            first = levels;
        else
            EXPECT_EQ(levels, first);
    }
}

TEST(BandLevelTest, ABeatIsFollowedWithinAHop) {
    // A 1 kHz tone a quarter of a second on and a quarter off.
    auto clip = Synth(2, [](double t) { return std::fmod(t, 0.5) < 0.25 ? 0.5 * std::sin(kTwoPi * 1000 * t) : 0.0; });
    Music m(clip);
    m.source->Play();
    // In seconds at 48 kHz, the rate Synth uses by default.
    const double window = BandAnalyzer::kWindowFrames / 48000.0, hop = BandAnalyzer::kHopFrames / 48000.0;
    int lit = 0, dark = 0;
    // 288 steps of 1/72 s go twice round the 2 s clip. Each step is 666.67 samples, not a whole
    // number, so the playhead falls at varying places within a hop.
    for (int f = 1; f <= 4 * 72; ++f) {
        m.world.Step(1.0 / 72);
        const double t = std::fmod(m.source->timeAsDouble(), 0.5);
        // Both hops around the playhead see only the tone, or only the silence.
        if (t >= window + hop && t <= 0.25 - hop) {
            EXPECT_GT(m.bands[4]->level(), 0.9f) << "at " << m.source->timeAsDouble() << " s";
            ++lit;
        } else if (t >= 0.25 + window + hop && t <= 0.5 - hop) {
            EXPECT_EQ(m.bands[4]->level(), 0.0f) << "at " << m.source->timeAsDouble() << " s";
            ++dark;
        }
    }
    // Guards against the time conditions above matching so rarely that the loop checks next to
    // nothing.
    EXPECT_GT(lit, 20);
    EXPECT_GT(dark, 20);
}

TEST(BandLevelTest, ABandThatDoesNotExistReadsZeroAndSaysSoOnce) {
    const struct {
        const char* name;
        int band, bandCount;
        float minHz, maxHz;
    } cases[] = {{"band past the last", 8, 8, 40, 12000},   {"negative band", -1, 8, 40, 12000},
                 {"no bands", 0, 0, 40, 12000},             {"no lower edge", 0, 8, 0, 12000},
                 {"edges reversed", 0, 8, 12000, 40}};
    // The messages are expected here, so they are kept out of the test's output. The checks in the
    // loop are EXPECTs, which do not return early, so echo is turned on again even when one fails.
    Log::SetEcho(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Log::Clear();
        // No bands of its own, so a message in the log can come only from the one added below.
        Music m(Sine(2, 1000), 0);
        BandLevel& b = m.Listen(*m.source, c.band, c.bandCount, c.minHz, c.maxHz);
        m.source->Play();
        m.Run(0.25);
        EXPECT_EQ(b.level(), 0.0f);
        int said = 0;
        for (const auto& line : Log::Recent()) said += line.find("BandLevel on 'Banda'") != std::string::npos;
        // Sixteen frames have run, so a message per frame would count 16.
        EXPECT_EQ(said, 1);
    }
    Log::SetEcho(true);
}

}  // namespace
}  // namespace platform
