#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "content/Voice.h"

using namespace game;

namespace {

constexpr float kRate = 44100.0f;

struct VoiceCase {
    std::string name;
    Instrument instrument;
};

void PrintTo(const VoiceCase& c, std::ostream* os) {
    *os << c.name;
}

Instrument Make(Instrument::Kind kind, Instrument::Wave wave = Instrument::Wave::Saw,
                Instrument::Filter filter = Instrument::Filter::Low, float sustain = 0.0f) {
    Instrument in;
    in.kind = kind;
    in.wave = wave;
    in.filter = filter;
    in.sustain = sustain;
    in.drive = 2.0f;
    in.noiseLevel = 0.5f;
    in.filterEnvOctaves = 2.0f;
    in.subLevel = 0.3f;
    in.detuneCents = 10.0f;
    in.vibratoCents = 20.0f;
    in.fmIndex = 0.5f;
    in.pitchDropOctaves = 1.5f;
    in.sweepOctaves = 2.0f;
    return in;
}

std::vector<VoiceCase> Cases() {
    using K = Instrument::Kind;
    using W = Instrument::Wave;
    using F = Instrument::Filter;
    Instrument riser = Make(K::Noise, W::Saw, F::Band);
    riser.swell = true;
    return {{"kick", Make(K::Kick)},
            {"snare", Make(K::Snare)},
            {"clap", Make(K::Clap)},
            {"hat", Make(K::Noise, W::Saw, F::High)},
            {"riser", riser},
            {"rumble", Make(K::Noise, W::Saw, F::Low, 0.5f)},
            {"saw", Make(K::Tone, W::Saw, F::Low, 0.7f)},
            {"square", Make(K::Tone, W::Square, F::Low, 0.7f)},
            {"fm", Make(K::Tone, W::Fm, F::Low, 0.7f)},
            {"pluck", Make(K::Tone, W::Square)}};
}

NoteEvent Note() {
    NoteEvent n;
    n.gate = static_cast<std::int64_t>(0.3f * kRate);
    n.pitch = 45.0f;
    n.brightness = 0.8f;
    n.seed = 7;
    return n;
}

// Renders the whole voice (and a little past its end) in chunks of `chunk` frames.
std::vector<float> Play(const Instrument& in, int chunk) {
    Voice v(in, Note(), kRate);
    std::vector<float> out(static_cast<std::size_t>(v.length()) + 1000, 0.0f);
    for (std::size_t at = 0; at < out.size(); at += static_cast<std::size_t>(chunk))
        v.Render(out.data() + at, static_cast<int>(std::min<std::size_t>(chunk, out.size() - at)));
    return out;
}

class Voices : public ::testing::TestWithParam<VoiceCase> {};

}  // namespace

// Notes begin and end anywhere in a track: each one must start and stop on silence or the track clicks there.
TEST_P(Voices, StartAndEndOnSilence) {
    const Instrument& in = GetParam().instrument;
    Voice v(in, Note(), kRate);
    const auto length = static_cast<std::size_t>(v.length());
    const std::vector<float> out = Play(in, 4096);
    float peak = 0.0f;
    for (float x : out) peak = std::max(peak, std::fabs(x));
    EXPECT_GT(peak, 0.05f);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_LT(std::fabs(out[length - 1]), 1e-6f * peak + 1e-9f);
    EXPECT_LT(std::fabs(out[length - 2]), 0.05f * peak);
    for (std::size_t i = length; i < out.size(); ++i) ASSERT_EQ(out[i], 0.0f) << "sound after the voice's end at " << i;
    EXPECT_LT(length, static_cast<std::size_t>(3.0f * kRate));
}

// The mixer renders in blocks and excerpts start mid-note: the split must not change a sample.
TEST_P(Voices, SoundTheSameWhateverTheBlockSize) {
    const Instrument& in = GetParam().instrument;
    EXPECT_TRUE(Play(in, 1 << 20) == Play(in, 37));
}

INSTANTIATE_TEST_SUITE_P(Kinds, Voices, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<VoiceCase>& info) { return info.param.name; });
