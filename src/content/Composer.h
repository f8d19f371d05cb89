#pragma once
#include "flow/PlayerVR.h"
#include <array>
#include <cstdint>
#include <vector>

#include "content/Composition.h"
#include "content/SynthRandom.h"

namespace game {

// Writes the level tracks and the menu loop: a level's seed picks its style, its number sets how intense it is.
class Composer {
public:
    static constexpr int kLevels = PlayerVR::cantidadMaximaNiveles;
    static constexpr int kSampleRate = 44100;

    // Level 1..kLevels.
    static Composition Level(int level);
    static Composition MenuLoop();
    // Beats per minute of a level: 96..150, no two levels alike.
    static int TempoOf(int level);

private:
    enum Part : std::uint8_t {
        kKick,
        kSnare,
        kClap,
        kHat,
        kOpenHat,
        kCrash,
        kRiser,
        kBoom,
        kTom,
        kBass,
        kLead,
        kLeadHigh,
        kPad,
        kArp,
        kParts
    };
    enum class Groove : std::uint8_t { FourOnTheFloor, Breakbeat, HalfTime, TwoStep };
    enum class BassStyle : std::uint8_t { Offbeat, Eighths, Rolling, Syncopated, Held };
    // A melody note on the sixteenth grid of a two-bar motif; the degree counts scale steps above the chord root.
    struct MotifNote {
        int step;
        int length;
        int degree;
        float accent;
    };

    Composer(Composition& composition, std::uint64_t seed);

    void DesignInstruments(bool menu);
    void PlanSections(int bars);
    void ChooseStyle(int level);
    void WriteMotifs();
    void WriteSections();
    void WriteMenu();

    void WriteIntro(const Composition::Section& s);
    void WriteBuild(const Composition::Section& s);
    void WriteDrop(const Composition::Section& s);
    void WriteBreakdown(const Composition::Section& s);
    void WriteOutro(const Composition::Section& s);

    // Positions in beats from the start of the piece; one bar is four beats, one step a sixteenth.
    void Add(Part part, double beat, double beats, float pitch, float velocity, float brightness, float pan = 0.0f);
    void Kicks(int bar, float velocity, bool pickup);
    void Backbeat(int bar, float velocity);
    void Hats(int bar, float velocity, bool sixteenths, bool open);
    void Shaker(int bar, float velocity);
    void Bass(int bar, float velocity, float brightness, double untilBeat = 4.0);
    void HeldBass(int bar, float velocity);
    void Pad(int bar, float velocity, float brightness, bool tonic = false);
    void Arp(int bar, float velocity, float brightness);
    // `octave` doubles the line an octave up.
    void Lead(int bar, int phraseBar, float velocity, float brightness, bool octave);
    void Roll(int bar, double stepBeats, float fromVelocity, float toVelocity);
    void Fill(int bar, float velocity);

    int ChordDegree(int bar) const;
    // The chord root in the bass register, never more than a fifth above the bass tonic.
    float BassRoot(int bar) const;
    // MIDI note of a scale degree (any integer) above `tonic`.
    float Note(int degree, int tonic) const;

    Composition& c_;
    SynthRandom rng_;
    std::uint32_t seedBase_;
    std::uint32_t noteCount_ = 0;
    float intensity_ = 0.0f;
    std::array<std::uint8_t, kParts> part_{};
    Groove groove_ = Groove::FourOnTheFloor;
    BassStyle bassStyle_ = BassStyle::Offbeat;
    std::array<int, 4> progression_{0, 5, 2, 6};
    int chordBars_ = 1;
    int bassTonic_ = 33;  // MIDI
    int leadTonic_ = 69;
    int arpTonic_ = 57;
    int padTonic_ = 57;
    float kickPitch_ = 31.0f;
    std::vector<MotifNote> motifA_, motifB_;
    std::vector<int> arpPattern_;
    bool arpSixteenths_ = true;
    bool clapBackbeat_ = false;
    int drops_ = 0;  // drops written so far
};

}  // namespace game
