#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "content/Instrument.h"
#include "content/NoteEvent.h"

namespace game {

// A piece as data (tempo, key, sections, instruments, notes in frames): its length is known before it is rendered.
class Composition {
public:
    enum class SectionKind : std::uint8_t { Intro, Build, Drop, Breakdown, Outro, Loop };
    struct Section {
        SectionKind kind;
        int firstBar;
        int bars;
    };
    enum class Scale : std::uint8_t { Aeolian, Dorian, HarmonicMinor, Phrygian, Ionian };

    Composition(std::string name, float bpm, int sampleRate, int channels);

    const std::string& name() const { return name_; }
    float bpm() const { return bpm_; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    // Pitch class of the tonic, 0 = C.
    int root() const { return root_; }
    Scale scale() const { return scale_; }
    // Semitones above the tonic of the seven degrees.
    const std::array<int, 7>& scaleSteps() const { return steps_; }
    // 0 for the calmest piece, 1 for the fiercest.
    float intensity() const { return intensity_; }
    const std::vector<Section>& sections() const { return sections_; }
    // Bars of all sections; four beats each.
    int bars() const;
    std::int64_t frames() const { return frames_; }
    // The last frame runs on into the first (the clip is played looped).
    bool loops() const { return loops_; }
    // Seconds, exactly as the rendered clip reports its length.
    float lengthSeconds() const { return static_cast<float>(frames_) / static_cast<float>(sampleRate_); }
    std::int64_t FrameAt(double beats) const;
    // Fraction by which the kick dips the ducked voices, 0..1.
    float duckDepth() const { return duckDepth_; }
    // Gain into the master saturation; 1 barely touches the peaks.
    float masterDrive() const { return masterDrive_; }
    const std::vector<Instrument>& instruments() const { return instruments_; }
    // In the order they were added; not necessarily by start.
    const std::vector<NoteEvent>& notes() const { return notes_; }
    // Changes whenever anything that shapes the rendered samples changes: tempo, mix, length, instruments, notes.
    std::uint64_t Fingerprint() const;

    void SetKey(int root, Scale scale);
    void SetIntensity(float intensity) { intensity_ = intensity; }
    void SetMix(float duckDepth, float masterDrive);
    // Appends a section after the previous one.
    void AddSection(SectionKind kind, int bars);
    void SetFrames(std::int64_t frames, bool loops);
    std::uint8_t AddInstrument(const Instrument& instrument);
    void AddNote(const NoteEvent& note) { notes_.push_back(note); }

    static std::array<int, 7> StepsOf(Scale scale);
    static const char* NameOf(Scale scale);

private:
    std::string name_;
    float bpm_;
    int sampleRate_;
    int channels_;
    int root_ = 0;
    Scale scale_ = Scale::Aeolian;
    std::array<int, 7> steps_;
    float intensity_ = 0.0f;
    float duckDepth_ = 0.0f;
    float masterDrive_ = 1.0f;
    std::int64_t frames_ = 0;
    bool loops_ = false;
    std::vector<Section> sections_;
    std::vector<Instrument> instruments_;
    std::vector<NoteEvent> notes_;
};

}  // namespace game
