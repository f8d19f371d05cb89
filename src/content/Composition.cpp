/*
 * Holds a piece of music as plain data: the constructor fixes name, tempo and sample format, and
 * the setters fill in key, mix, sections, length, instruments and notes. Sections lie end to end,
 * since each new one starts at the sum of the bars before it. Instruments are known by the index
 * handed back when they are added. A bad tempo, rate, channel count, section size or length throws
 * before it is used. The fingerprint folds the stored state into one hash.
 */
#include "content/Composition.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/core/Hash64.h"

namespace game {

Composition::Composition(std::string name, float bpm, int sampleRate, int channels)
    : name_(std::move(name)), bpm_(bpm), sampleRate_(sampleRate), channels_(channels), steps_(StepsOf(Scale::Aeolian)) {
    // FrameAt divides by the tempo, so zero must not get in.
    if (bpm <= 0.0f) throw std::invalid_argument("Composition: tempo must be above 0 BPM");
    if (sampleRate <= 0) throw std::invalid_argument("Composition: sample rate must be above 0 Hz");
    if (channels != 1 && channels != 2) throw std::invalid_argument("Composition: channels must be 1 or 2");
}

int Composition::bars() const {
    int total = 0;
    for (const auto& s : sections_) total += s.bars;
    return total;
}

// Converts from the start of the piece each time, so rounding errors don't add up from note to
// note. Beat 4 at 120 BPM and 44100 Hz is 4 * 60 / 120 * 44100 = frame 88200.
std::int64_t Composition::FrameAt(double beats) const {
    return std::llround(beats * 60.0 / static_cast<double>(bpm_) * static_cast<double>(sampleRate_));
}

void Composition::SetKey(int root, Scale scale) {
    // In C++ the remainder of a negative number is negative, hence the second step: -1 gives -1,
    // then 11, the semitone below the octave.
    root_ = ((root % 12) + 12) % 12;
    scale_ = scale;
    steps_ = StepsOf(scale);
}

void Composition::SetMix(float duckDepth, float masterDrive) {
    duckDepth_ = std::clamp(duckDepth, 0.0f, 0.9f);
    masterDrive_ = std::max(0.1f, masterDrive);
}

void Composition::AddSection(SectionKind kind, int bars) {
    if (bars <= 0) throw std::invalid_argument("Composition: a section needs at least one bar");
    // The sum is taken before the new section joins the list: after an intro of 8 bars, the next
    // section gets firstBar 8. `this->` is needed because the parameter hides the method.
    sections_.push_back({kind, this->bars(), bars});
}

void Composition::SetFrames(std::int64_t frames, bool loops) {
    if (frames <= 0) throw std::invalid_argument("Composition: length must be at least one frame");
    frames_ = frames;
    loops_ = loops;
}

std::uint8_t Composition::AddInstrument(const Instrument& instrument) {
    // The index is returned in eight bits; with this limit the highest one is 254, so the cast
    // loses nothing.
    if (instruments_.size() >= 255) throw std::length_error("Composition: at most 255 instruments");
    instruments_.push_back(instrument);
    return static_cast<std::uint8_t>(instruments_.size() - 1);
}

// A new field of either must join the fingerprint, or a cached track could outlive the change.
static_assert(sizeof(Instrument) == 104 && sizeof(NoteEvent) == 40);

// steps_ is left out because it follows from scale_, which is hashed.
std::uint64_t Composition::Fingerprint() const {
    platform::Hash64 h;
    h.Add(name_).Add(bpm_).Add(sampleRate_).Add(channels_).Add(root_).Add(static_cast<int>(scale_));
    h.Add(intensity_).Add(duckDepth_).Add(masterDrive_).Add(frames_).Add(loops_);
    for (const auto& s : sections_) h.Add(static_cast<int>(s.kind)).Add(s.firstBar).Add(s.bars);
    // Field by field: padding bytes hold no value.
    for (const auto& i : instruments_) {
        h.Add(static_cast<int>(i.kind)).Add(static_cast<int>(i.wave)).Add(static_cast<int>(i.filter));
        h.Add(i.gain).Add(i.pan).Add(i.attack).Add(i.decay).Add(i.sustain).Add(i.release);
        h.Add(i.cutoffHz).Add(i.resonance).Add(i.filterEnvOctaves).Add(i.filterDecay).Add(i.brightOctaves);
        h.Add(i.sweepOctaves).Add(i.glideOctaves).Add(i.detuneCents).Add(i.subLevel).Add(i.fmRatio).Add(i.fmIndex);
        h.Add(i.vibratoCents).Add(i.pitchDropOctaves).Add(i.pitchDecay).Add(i.noiseLevel).Add(i.drive);
        h.Add(i.swell).Add(i.ducked).Add(i.ducks).Add(i.reverbSend).Add(i.delaySend);
    }
    for (const auto& n : notes_) {
        h.Add(n.start).Add(n.gate).Add(static_cast<int>(n.instrument)).Add(n.pitch).Add(n.velocity);
        h.Add(n.brightness).Add(n.pan).Add(n.seed);
    }
    return h.value();
}

std::array<int, 7> Composition::StepsOf(Scale scale) {
    switch (scale) {
        case Scale::Aeolian: return {0, 2, 3, 5, 7, 8, 10};
        case Scale::Dorian: return {0, 2, 3, 5, 7, 9, 10};
        case Scale::HarmonicMinor: return {0, 2, 3, 5, 7, 8, 11};
        case Scale::Phrygian: return {0, 1, 3, 5, 7, 8, 10};
        case Scale::Ionian: return {0, 2, 4, 5, 7, 9, 11};
    }
    // Reached only by a value outside the enum, which is treated as Aeolian.
    return {0, 2, 3, 5, 7, 8, 10};
}

const char* Composition::NameOf(Scale scale) {
    switch (scale) {
        case Scale::Aeolian: return "aeolian";
        case Scale::Dorian: return "dorian";
        case Scale::HarmonicMinor: return "harmonic minor";
        case Scale::Phrygian: return "phrygian";
        case Scale::Ionian: return "major";
    }
    return "aeolian";
}

}  // namespace game
