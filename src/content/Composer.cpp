/*
 * Generates the game's music as note data: a finished Composition comes from a level number, and a
 * separate short loop serves the menu. A level first fixes tempo, key and section plan, then draws
 * a style, fills the instrument table and writes the motifs before any section is written, because
 * the section writers read all of these. Section writers walk their bars and call bar-level
 * helpers such as kicks, bass or lead, and these all end in one function that turns beats into
 * frame-based note events. Randomness comes from one generator seeded per level, so adding,
 * removing or reordering a draw changes everything drawn after it.
 */
#include "content/Composer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace game {

namespace {

using Kind = Composition::SectionKind;
using Wave = Instrument::Wave;

// Seconds after the last bar for releases and the room to die away.
constexpr double kTailSeconds = 3.0;

// Division that rounds toward minus infinity for a positive b, where plain integer division rounds
// toward zero. FloorDiv(-2, 7) is -((2 + 6) / 7) = -1, while -2 / 7 would give 0. Note relies on
// this for motif degrees below the tonic.
int FloorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

bool Has(std::initializer_list<int> steps, int step) {
    return std::find(steps.begin(), steps.end(), step) != steps.end();
}

}  // namespace

// Notes are written straight into the caller's composition, so it must outlive this object. Both
// halves of the 64-bit seed are folded into seedBase_, which feeds the per-note seeds in Add
// separately from rng_.
Composer::Composer(Composition& composition, std::uint64_t seed)
    : c_(composition), rng_(seed), seedBase_(static_cast<std::uint32_t>(seed ^ (seed >> 32))) {}

// Gives each level up to kLevels its own tempo between 96 and 150 bpm. All lower levels are
// replayed to learn which tempos are taken, so the answer depends on the level alone, and changing
// the formula for one level can move later ones. Throws std::out_of_range outside 1..kLevels.
int Composer::TempoOf(int level) {
    if (level < 1 || level > kLevels)
        throw std::out_of_range("Composer: level " + std::to_string(level) + " is outside 1.." +
                                std::to_string(kLevels));
    // Indexed directly by bpm, hence 151 entries for a top tempo of 150.
    std::array<bool, 151> used{};
    int tempo = 96;
    for (int l = 1; l <= level; ++l) {
        // The trend climbs in a straight line from 96 at level 1 to 150 at level 30, with 14 added
        // so that the division by 29 rounds to nearest. The wobble adds -4 to 4, so neighbouring
        // levels don't simply get faster: level 3 lands on 102, level 4 on 100.
        const int trend = 96 + (54 * (l - 1) + 14) / 29;
        const int wobble = (l * 5) % 9 - 4;
        tempo = std::clamp(trend + wobble, 96, 150);
        // Looks for the nearest free tempo, trying upward first. Level 20 wants 131 - 3 = 128,
        // which level 16 already holds, so it takes 129. Sixty distances are enough to reach any
        // value in the range from any other.
        for (int d = 0; d < 60; ++d) {
            const int up = tempo + d, down = tempo - d;
            if (up <= 150 && !used[up]) {
                tempo = up;
                break;
            }
            if (down >= 96 && !used[down]) {
                tempo = down;
                break;
            }
        }
        used[tempo] = true;
    }
    return tempo;
}

// The order of the steps matters: key and intensity are set before the styles that read them, and
// the sections exist before the frame count is taken from c.bars().
Composition Composer::Level(int level) {
    const int tempo = TempoOf(level);
    char name[16];
    std::snprintf(name, sizeof name, "level%02d", level);
    Composition c(name, static_cast<float>(tempo), kSampleRate, 2);
    // Runs from 0 at level 1 to 1 at the last level; nearly every threshold in the writers
    // compares against it.
    const float intensity = static_cast<float>(level - 1) / static_cast<float>(kLevels - 1);
    c.SetIntensity(intensity);
    // A walk round the circle of fifths against a cycle of five modes: no two levels share tonic and mode.
    static constexpr std::array<Composition::Scale, 5> kModes{Composition::Scale::Aeolian, Composition::Scale::Dorian,
                                                              Composition::Scale::HarmonicMinor,
                                                              Composition::Scale::Phrygian, Composition::Scale::Ionian};
    c.SetKey(level * 7 + 9, kModes[static_cast<std::size_t>((level - 1) % 5)]);
    c.SetMix(0.3f + 0.35f * intensity, 0.9f + 0.5f * intensity);

    // The seed depends on nothing but the level, so the same level gets the same random draws each
    // time.
    Composer k(c, 0x5EED0000ull + 0x9E3779B97F4A7C15ull * static_cast<std::uint64_t>(level));
    k.intensity_ = intensity;
    const double target = 128.0 + 44.0 * static_cast<double>(k.rng_.Unit());
    const double barSeconds = 240.0 / tempo;
    // Rounds to whole groups of four bars. At 120 bpm a bar lasts 2 seconds, so a 150-second
    // target gives 147 / 2 / 4 = 18.4, rounded to 18 groups or 72 bars.
    const int bars = 4 * static_cast<int>(std::lround((target - kTailSeconds) / barSeconds / 4.0));
    k.PlanSections(bars);
    // Must follow PlanSections, since the length comes from the bars actually planned and not from
    // the number requested.
    c.SetFrames(c.FrameAt(4.0 * c.bars()) + static_cast<std::int64_t>(kTailSeconds * kSampleRate), false);
    k.ChooseStyle(level);
    k.DesignInstruments(false);
    k.WriteMotifs();
    k.WriteSections();
    return c;
}

// Sets by hand what ChooseStyle would otherwise pick, and calls WriteMenu because WriteSections
// writes nothing for a Loop section.
Composition Composer::MenuLoop() {
    Composition c("menu", 100.0f, kSampleRate, 2);
    c.SetIntensity(0.15f);
    c.SetKey(9, Composition::Scale::Dorian);
    c.SetMix(0.25f, 0.9f);
    c.AddSection(Kind::Loop, 16);
    // Exactly sixteen bars with no tail added. Four chords of two bars make an eight-bar cycle, so
    // the harmony completes two rounds and the end leads back to the first chord.
    c.SetFrames(c.FrameAt(4.0 * 16), true);
    Composer k(c, 0x4D454E55ull);
    k.intensity_ = 0.15f;
    k.groove_ = Groove::HalfTime;
    k.progression_ = {0, 2, 6, 3};
    k.chordBars_ = 2;
    k.bassTonic_ = 33;
    k.leadTonic_ = 69;
    k.arpTonic_ = 57;
    k.padTonic_ = 55;
    k.arpPattern_ = {0, 2, 1, 3, 2, 4, 3, 1};
    k.arpSixteenths_ = false;
    k.DesignInstruments(true);
    k.WriteMotifs();
    k.WriteMenu();
    return c;
}

// Starts every section at its minimum length and hands out the remaining bars four at a time. All
// lengths stay multiples of four, which keeps section starts aligned with two-bar chords and
// four-bar lead phrases.
void Composer::PlanSections(int bars) {
    struct Planned {
        Kind kind;
        int bars;
        int cap;
    };
    // The shorter plan has seven sections with a minimum of 36 bars, the longer one ten sections
    // with a minimum of 52.
    const bool threeDrops = bars >= 72;
    std::vector<Planned> plan;
    auto add = [&](Kind kind, int base, int cap) { plan.push_back({kind, base, cap}); };
    add(Kind::Intro, 4, 16);
    add(Kind::Build, 4, 16);
    add(Kind::Drop, 8, 32);
    add(Kind::Breakdown, 4, 16);
    add(Kind::Build, 4, 16);
    add(Kind::Drop, 8, 32);
    if (threeDrops) {
        add(Kind::Breakdown, 4, 16);
        add(Kind::Build, 4, 12);
        add(Kind::Drop, 8, 32);
    }
    add(Kind::Outro, 4, 12);
    // Where extra bars go first: drops, then the quiet parts around them.
    const std::vector<int> order =
        threeDrops ? std::vector<int>{2, 5, 8, 3, 6, 0, 1, 4, 7, 9} : std::vector<int>{2, 5, 0, 3, 1, 4, 6};
    int total = 0;
    for (const auto& p : plan) total += p.bars;
    // Cycles through the order until the total is reached. For 52 bars the seven-section plan
    // needs 16 more, so both drops grow to 12 and the intro and first breakdown to 8. The limit of
    // 400 passes ends the loop if all sections are at their caps before the total is met.
    for (std::size_t i = 0; total < bars && i < 400; ++i) {
        Planned& p = plan[static_cast<std::size_t>(order[i % order.size()])];
        // A section at its cap is passed over and the next one in the order gets the bars.
        if (p.bars + 4 > p.cap) continue;
        p.bars += 4;
        total += 4;
    }
    for (const auto& p : plan) c_.AddSection(p.kind, p.bars);
}

// Reads the scale, root and tempo of the composition, so the key must be set first. The four
// random draws here are progression, kick pitch, arpeggio pattern and clap choice, in that order.
void Composer::ChooseStyle(int level) {
    const float I = intensity_;
    // Level 2 gets Breakbeat, level 5 HalfTime, level 7 TwoStep, and level 1 falls through to
    // FourOnTheFloor.
    if (level % 4 == 2) {
        groove_ = Groove::Breakbeat;
    } else if (level % 6 == 5) {
        groove_ = Groove::HalfTime;
    } else if (level % 9 == 7) {
        groove_ = Groove::TwoStep;
    } else {
        groove_ = Groove::FourOnTheFloor;
    }
    switch (groove_) {
        case Groove::FourOnTheFloor:
            // Rolling leaves out the steps where this groove puts its kicks, and it is chosen
            // under no other groove.
            bassStyle_ = I < 0.3f ? BassStyle::Offbeat : I < 0.6f ? BassStyle::Eighths : BassStyle::Rolling;
            break;
        case Groove::HalfTime: bassStyle_ = I < 0.5f ? BassStyle::Held : BassStyle::Syncopated; break;
        case Groove::Breakbeat:
        case Groove::TwoStep: bassStyle_ = BassStyle::Syncopated; break;
    }

    using S = Composition::Scale;
    std::vector<std::array<int, 4>> progressions;
    // Chords are zero-based scale degrees, so 0 is the tonic chord and 4 the one on the fifth.
    // Every scale that Level can set needs a case here; without one the list stays empty and there
    // is nothing to pick from.
    switch (c_.scale()) {
        case S::Aeolian: progressions = {{0, 5, 2, 6}, {0, 3, 5, 4}, {0, 6, 5, 6}, {0, 5, 3, 6}}; break;
        case S::Dorian: progressions = {{0, 3, 0, 6}, {0, 6, 3, 0}, {0, 2, 3, 6}, {0, 1, 3, 6}}; break;
        case S::HarmonicMinor: progressions = {{0, 5, 3, 4}, {0, 3, 4, 4}, {0, 3, 5, 4}}; break;
        case S::Phrygian: progressions = {{0, 1, 0, 6}, {0, 1, 5, 6}, {0, 6, 5, 1}}; break;
        case S::Ionian: progressions = {{0, 4, 5, 3}, {5, 3, 0, 4}, {0, 5, 3, 4}, {0, 3, 4, 3}}; break;
    }
    progression_ = progressions[static_cast<std::size_t>(rng_.Below(static_cast<int>(progressions.size())))];
    // Faster levels hold each chord for two bars so the harmony doesn't race: two bars at 124 bpm
    // last about 3.9 seconds, one bar at 96 bpm 2.5 seconds.
    chordBars_ = c_.bpm() >= 124.0f ? 2 : 1;

    // Each part gets the tonic in its own register, lifted an octave when it would sit too low.
    // For roots 0 to 11 the bass tonic lies in 31..42, the lead in 64..75 and the pad in 53..64.
    // Root 4 gives bass 28 + 12 = 40, lead 64 and pad 52 + 12 = 64.
    const int root = c_.root();
    bassTonic_ = 24 + root;
    if (bassTonic_ < 31) bassTonic_ += 12;
    leadTonic_ = 60 + root;
    if (leadTonic_ < 64) leadTonic_ += 12;
    arpTonic_ = leadTonic_ - 12;
    padTonic_ = 48 + root;
    if (padTonic_ < 53) padTonic_ += 12;
    kickPitch_ = 29.0f + static_cast<float>(rng_.Below(5));

    static const std::vector<std::vector<int>> kArps{
        {0, 1, 2, 3}, {0, 1, 2, 3, 4, 3, 2, 1}, {0, 2, 1, 3, 2, 4, 3, 1}, {0, 3, 1, 3, 2, 3, 1, 3},
        {3, 2, 1, 0}, {0, 2, 4, 2, 1, 3, 5, 3}};
    // Pattern entries index the six chord tones in Arp, so they must stay within 0..5. Lengths of
    // four and eight both fit evenly into a bar.
    arpPattern_ = kArps[static_cast<std::size_t>(rng_.Below(static_cast<int>(kArps.size())))];
    // Slow levels also get sixteenths, even at low intensity, to keep the arpeggio moving.
    arpSixteenths_ = I >= 0.3f || c_.bpm() < 112.0f;
    clapBackbeat_ = rng_.Chance(0.35f);
}

// Fills in one Instrument per part, with random variation around fixed ranges and more drive and
// brightness as intensity rises. The menu skips the waveform draws, so it consumes fewer random
// numbers than a level does.
void Composer::DesignInstruments(bool menu) {
    const float I = intensity_;
    SynthRandom& r = rng_;
    auto pick = [&](std::initializer_list<Wave> waves) {
        return *(waves.begin() + r.Below(static_cast<int>(waves.size())));
    };

    Instrument kick;
    kick.kind = Instrument::Kind::Kick;
    kick.gain = 0.95f;
    kick.pitchDropOctaves = 1.4f + 0.8f * r.Unit();
    kick.pitchDecay = 0.03f + 0.03f * r.Unit();
    kick.decay = 0.42f - 0.12f * I + 0.1f * r.Unit();
    kick.noiseLevel = 0.12f + 0.25f * I;
    kick.drive = 1.3f + 2.2f * I;
    // Of the three instruments of the Kick kind, this one alone sets ducks. Bass, lead, pad and
    // arp carry the matching ducked flag.
    kick.ducks = true;
    if (menu) {
        kick.gain = 0.7f;
        kick.drive = 1.0f;
        kick.decay = 0.5f;
    }

    Instrument snare;
    snare.kind = Instrument::Kind::Snare;
    snare.gain = 0.5f;
    snare.cutoffHz = 1600.0f + 1800.0f * r.Unit() + 1500.0f * I;
    snare.resonance = 0.15f;
    snare.brightOctaves = 0.6f;
    snare.decay = 0.16f + 0.1f * r.Unit();
    snare.pitchDecay = 0.03f;
    snare.noiseLevel = 0.62f;
    snare.drive = 1.0f + 1.2f * I;
    snare.reverbSend = 0.2f;

    Instrument clap;
    clap.kind = Instrument::Kind::Clap;
    clap.gain = 0.5f;
    clap.cutoffHz = 950.0f + 700.0f * r.Unit();
    clap.resonance = 0.35f;
    clap.brightOctaves = 0.5f;
    clap.decay = 0.16f + 0.08f * r.Unit();
    clap.noiseLevel = 0.5f;
    clap.pan = 0.08f;
    clap.reverbSend = 0.3f;

    Instrument hat;
    hat.kind = Instrument::Kind::Noise;
    hat.filter = Instrument::Filter::High;
    hat.gain = 0.28f;
    hat.cutoffHz = 6500.0f + 2000.0f * r.Unit() + 1000.0f * I;
    hat.resonance = 0.2f;
    hat.brightOctaves = 0.4f;
    hat.decay = 0.04f + 0.03f * r.Unit();
    hat.pan = 0.22f;

    // Copied after the closed hat is complete, so it keeps that filter, resonance and brightness
    // range; the lines below replace the rest.
    Instrument openHat = hat;
    openHat.gain = 0.2f;
    openHat.cutoffHz = 6000.0f + 1500.0f * r.Unit();
    openHat.decay = 0.22f + 0.12f * r.Unit();
    openHat.pan = -0.18f;
    openHat.reverbSend = 0.1f;

    Instrument crash;
    crash.kind = Instrument::Kind::Noise;
    crash.filter = Instrument::Filter::High;
    crash.gain = 0.26f;
    crash.cutoffHz = 3200.0f + 1500.0f * r.Unit();
    crash.resonance = 0.05f;
    crash.brightOctaves = 0.3f;
    crash.decay = 1.8f;
    crash.reverbSend = 0.3f;

    Instrument riser;
    riser.kind = Instrument::Kind::Noise;
    riser.filter = Instrument::Filter::Band;
    riser.gain = 0.07f + 0.04f * I;
    riser.cutoffHz = 250.0f;
    riser.resonance = 0.55f;
    riser.brightOctaves = 0.0f;
    // The sweep starts from the low cutoff above: five octaves up from 250 Hz is 8000 Hz.
    riser.sweepOctaves = 5.0f;
    riser.swell = true;
    riser.release = 0.05f;
    riser.reverbSend = 0.3f;
    riser.delaySend = 0.15f;

    Instrument boom;
    boom.kind = Instrument::Kind::Kick;
    boom.gain = 0.75f;
    boom.pitchDropOctaves = 1.2f;
    boom.pitchDecay = 0.2f;
    boom.decay = 1.6f;
    boom.drive = 1.5f;
    boom.reverbSend = 0.1f;

    Instrument tom;
    tom.kind = Instrument::Kind::Kick;
    tom.gain = 0.5f;
    tom.pitchDropOctaves = 0.6f;
    tom.pitchDecay = 0.08f;
    tom.decay = 0.32f;
    tom.noiseLevel = 0.15f;
    tom.reverbSend = 0.25f;

    Instrument bass;
    bass.kind = Instrument::Kind::Tone;
    bass.wave = menu ? Wave::Fm : pick({Wave::Saw, Wave::Square, Wave::Fm});
    bass.gain = 0.42f;
    bass.attack = 0.003f;
    bass.decay = 0.3f;
    bass.sustain = 0.6f;
    bass.release = 0.07f;
    bass.cutoffHz = 160.0f + 180.0f * r.Unit() + 260.0f * I;
    bass.resonance = 0.15f + 0.35f * r.Unit();
    bass.filterEnvOctaves = 1.2f + 1.6f * I;
    bass.filterDecay = 0.12f + 0.08f * r.Unit();
    bass.brightOctaves = 1.8f;
    bass.subLevel = 0.55f;
    bass.fmRatio = r.Chance(0.5f) ? 1.0f : 2.0f;
    bass.fmIndex = 0.25f + 0.45f * I;
    bass.drive = 1.4f + 1.8f * I;
    bass.ducked = true;

    Instrument lead;
    lead.kind = Instrument::Kind::Tone;
    lead.wave = menu ? Wave::Fm : pick({Wave::Saw, Wave::Square, Wave::Fm});
    lead.gain = 0.2f;
    lead.attack = 0.006f;
    lead.decay = 0.35f;
    lead.sustain = 0.65f;
    lead.release = 0.2f;
    // FM gets a fixed small detune and makes no draw, so the waveform picked also shifts the
    // random sequence for everything after it.
    lead.detuneCents = lead.wave == Wave::Fm ? 4.0f : 6.0f + 10.0f * r.Unit();
    lead.cutoffHz = 1100.0f + 1400.0f * r.Unit() + 2200.0f * I;
    lead.resonance = 0.2f + 0.2f * r.Unit();
    lead.filterEnvOctaves = 1.0f + 0.6f * I;
    lead.filterDecay = 0.25f;
    lead.brightOctaves = 1.0f;
    static constexpr std::array<float, 4> kRatios{1.0f, 2.0f, 3.0f, 0.5f};
    lead.fmRatio = kRatios[static_cast<std::size_t>(r.Below(4))];
    lead.fmIndex = 0.35f + 0.45f * I;
    lead.vibratoCents = 8.0f + 10.0f * r.Unit();
    lead.drive = 1.0f + 1.0f * I;
    lead.pan = -0.12f;
    lead.reverbSend = 0.22f;
    lead.delaySend = 0.25f;
    lead.ducked = true;

    // Shares the lead's drawn waveform and filter, so the octave doubling in Lead sounds like the
    // same voice, only quieter and panned to the other side.
    Instrument leadHigh = lead;
    leadHigh.gain = 0.09f;
    leadHigh.pan = 0.3f;
    leadHigh.delaySend = 0.35f;

    Instrument pad;
    pad.kind = Instrument::Kind::Tone;
    pad.wave = Wave::Saw;
    pad.gain = 0.09f;
    pad.attack = 0.25f + 0.45f * r.Unit();
    pad.decay = 1.0f;
    pad.sustain = 0.8f;
    pad.release = 0.9f;
    pad.detuneCents = 8.0f + 8.0f * r.Unit();
    pad.cutoffHz = 600.0f + 500.0f * r.Unit() + 1000.0f * I;
    pad.resonance = 0.1f;
    pad.brightOctaves = 1.2f;
    pad.reverbSend = 0.4f;
    pad.ducked = true;

    Instrument arp;
    arp.kind = Instrument::Kind::Tone;
    arp.wave = menu ? Wave::Fm : pick({Wave::Square, Wave::Saw, Wave::Fm});
    arp.gain = 0.15f;
    arp.attack = 0.002f;
    arp.decay = 0.2f + 0.15f * r.Unit();
    // With no sustain the arpeggio notes are plucks that die away by their decay.
    arp.sustain = 0.0f;
    arp.release = 0.05f;
    arp.cutoffHz = 800.0f + 1200.0f * I;
    arp.resonance = 0.3f;
    arp.filterEnvOctaves = 2.5f;
    arp.filterDecay = 0.1f;
    arp.brightOctaves = 1.2f;
    arp.fmRatio = r.Chance(0.5f) ? 3.5f : 2.0f;
    arp.fmIndex = 0.5f;
    arp.reverbSend = 0.15f;
    arp.delaySend = 0.35f;
    arp.ducked = true;

    // The order must match the Part values, because Add looks up part_ by Part. Swapping two
    // entries would make the parts play each other's sounds.
    const std::array<Instrument, kParts> parts{kick, snare, clap, hat,  openHat,  crash, riser,
                                               boom, tom,   bass, lead, leadHigh, pad,   arp};
    for (std::size_t i = 0; i < parts.size(); ++i) part_[i] = c_.AddInstrument(parts[i]);
}

// Composes two melodies of 32 sixteenth steps, or two bars, as scale degrees relative to the
// current chord. The second keeps the start of the first and gets a newly drawn ending.
void Composer::WriteMotifs() {
    const float I = intensity_;
    const float density = 0.55f + 0.6f * I;
    // Keeps the notes of `from` before firstStep, then walks the remaining steps and decides at
    // each whether a note starts there.
    auto motif = [&](std::vector<MotifNote> from, int firstStep) {
        std::vector<MotifNote> notes;
        for (const auto& n : from)
            if (n.step < firstStep) notes.push_back(n);
        // New notes continue from the last kept degree so the join stays melodic; an empty start
        // uses degree 4.
        int degree = notes.empty() ? 4 : notes.back().degree;
        for (int step = firstStep; step < 32; ++step) {
            const bool beat = step % 4 == 0;
            // Beats are likeliest, then eighths, then sixteenths. At full intensity density is
            // 1.15, which makes 0.7 about 0.81 on a beat and 0.16 about 0.18 on a sixteenth.
            const float chance = (beat ? 0.7f : step % 2 == 0 ? 0.4f : 0.16f) * density;
            // Step 0 gets a note without a draw, so a motif is never empty.
            if (step != 0 && !rng_.Chance(chance)) continue;
            if (beat) {
                static constexpr std::array<int, 5> kChordTones{0, 2, 4, 7, 9};
                // Finds the chord tone nearest to the current degree, settling ties by a coin
                // flip. From degree 3, tones 2 and 4 are both one away, so either may win. Beats
                // thus land on chord tones while the steps between them wander.
                int best = kChordTones[0];
                for (int t : kChordTones)
                    if (std::abs(t - degree) < std::abs(best - degree) ||
                        (std::abs(t - degree) == std::abs(best - degree) && rng_.Chance(0.5f)))
                        best = t;
                // Three times in ten the nearest tone is replaced by any of the five, which lets
                // the line leap.
                degree = rng_.Chance(0.3f) ? kChordTones[static_cast<std::size_t>(rng_.Below(5))] : best;
            } else {
                // The 1 appears twice, so the walk leans slightly upward. The clamp keeps it
                // between two degrees below the chord root and nine above.
                static constexpr std::array<int, 5> kMoves{-2, -1, 1, 1, 2};
                degree = std::clamp(degree + kMoves[static_cast<std::size_t>(rng_.Below(5))], -2, 9);
            }
            notes.push_back({step, 1, degree, beat ? 1.0f : 0.75f + 0.2f * rng_.Unit()});
        }
        // A note lasts until the next one begins, at most six steps. Lengths are worked out last
        // because a kept note may now have a different neighbour.
        for (std::size_t i = 0; i < notes.size(); ++i) {
            const int until = i + 1 < notes.size() ? notes[i + 1].step : 32;
            notes[i].length = std::max(1, std::min(until - notes[i].step, 6));
        }
        return notes;
    };
    motifA_ = motif({}, 0);
    // The new ending starts at step 16, 20 or 24. The first bar is thus the same in both motifs,
    // and Lead takes just the second bar from this one.
    motifB_ = motif(motifA_, 16 + 4 * rng_.Below(3));
}

// Sections must be visited in playing order, since WriteDrop counts the drops as it meets them.
void Composer::WriteSections() {
    for (const auto& s : c_.sections()) {
        switch (s.kind) {
            case Kind::Intro: WriteIntro(s); break;
            case Kind::Build: WriteBuild(s); break;
            case Kind::Drop: WriteDrop(s); break;
            case Kind::Breakdown: WriteBreakdown(s); break;
            case Kind::Outro: WriteOutro(s); break;
            case Kind::Loop: break;
        }
    }
}

// Begins with kicks and pad and brings in the other parts from the halfway bar. Here p is the
// progress through the section; it starts at 0 and stays below 1, so the ramps stop just short of
// their end values.
void Composer::WriteIntro(const Composition::Section& s) {
    const float I = intensity_;
    const int n = s.bars;
    for (int b = 0; b < n; ++b) {
        const int bar = s.firstBar + b;
        const float p = static_cast<float>(b) / static_cast<float>(n);
        const bool secondHalf = b >= n / 2;
        Kicks(bar, 0.75f + 0.2f * p, false);
        if (secondHalf) Hats(bar, 0.5f, false, false);
        if (secondHalf && I >= 0.75f) Shaker(bar, 0.4f);
        if (secondHalf) Bass(bar, 0.8f, 0.1f + 0.3f * p);
        Pad(bar, 0.7f, 0.15f + 0.3f * p);
        if (secondHalf && I >= 0.5f) Arp(bar, 0.5f, 0.2f + 0.3f * p);
        if (b == n - 1 && n >= 8) Backbeat(bar, 0.6f);
    }
}

// Raises tension over the section: the roll gets denser and velocity and brightness climb bar by
// bar.
void Composer::WriteBuild(const Composition::Section& s) {
    const float I = intensity_;
    const int n = s.bars;
    // A single note spans all the bars, so the riser's sweep stretches to fit the length of the
    // section.
    Add(kRiser, 4.0 * s.firstBar, 4.0 * n, 60.0f, 0.9f, 0.5f);
    for (int b = 0; b < n; ++b) {
        const int bar = s.firstBar + b;
        const float p = static_cast<float>(b) / static_cast<float>(n);
        const float pNext = static_cast<float>(b + 1) / static_cast<float>(n);
        const bool last = b == n - 1;
        // A steady pulse under the roll; the last beat is left empty so the drop lands on silence.
        for (int beat = 0; beat < (last ? 3 : 4); ++beat)
            Add(kKick, 4.0 * bar + beat, 0.5, kickPitch_, 0.85f + 0.1f * p, 0.5f);
        // The roll doubles its rate as the section goes on. Over four bars p is 0, 0.25, 0.5 and
        // 0.75, giving 4, 8, 16 and 16 hits, or 32 in the last bar from intensity 0.5.
        const double step = p < 0.25f ? 1.0 : p < 0.5f ? 0.5 : (last && I >= 0.5f) ? 0.125 : 0.25;
        // Each bar ends its ramp where the next one starts, so the swell has no jump: with four
        // bars the first goes from 0.30 toward 0.45 and the second starts at 0.45.
        Roll(bar, step, 0.3f + 0.6f * p, 0.3f + 0.6f * pNext);
        Hats(bar, 0.55f, b >= n / 2 && I >= 0.3f, false);
        // In the last bar no bass note may start at beat 3 or later, matching the three kicks
        // above.
        Bass(bar, 0.85f, 0.3f + 0.6f * p, last ? 3.0 : 4.0);
        Pad(bar, 0.55f, 0.2f + 0.6f * p);
        if (I >= 0.35f) Arp(bar, 0.6f, 0.2f + 0.7f * p);
        if (I >= 0.7f && b >= n / 2) Lead(bar, b % 4, 0.5f, 0.15f + 0.4f * p, false);
    }
}

void Composer::WriteDrop(const Composition::Section& s) {
    const float I = intensity_;
    // Later drops go further: percussion and the octave lead arrive earlier in the game, cymbals come more often.
    const int later = drops_++;
    // At intensity 0.4, for example, the first drop has neither shaker nor octave lead, while the
    // later ones have both.
    const bool shaker = I >= (later > 0 ? 0.25f : 0.55f);
    const bool octave = I >= (later > 0 ? 0.35f : 0.65f);
    const int crashEvery = later > 1 ? 4 : 8;
    for (int b = 0; b < s.bars; ++b) {
        const int bar = s.firstBar + b;
        if (b == 0) {
            Add(kCrash, 4.0 * bar, 4.0, 60.0f, 0.9f, 0.6f);
            Add(kBoom, 4.0 * bar, 4.0, 28.0f, 1.0f, 0.5f);
        } else if (b % crashEvery == 0) {
            Add(kCrash, 4.0 * bar, 4.0, 60.0f, 0.65f, 0.5f);
        }
        const float accent = b % 2 == 0 ? 1.0f : 0.93f;
        // The pickup kick closes each four-bar group, and the fill below closes each group of
        // eight.
        Kicks(bar, accent, I >= 0.5f && b % 4 == 3);
        Backbeat(bar, 0.9f * accent);
        Hats(bar, 0.8f, I >= 0.3f, true);
        if (shaker) Shaker(bar, 0.55f);
        Bass(bar, 0.95f, 0.55f + 0.4f * I);
        Pad(bar, 0.45f, 0.4f + 0.4f * I);
        if (I >= 0.1f) Arp(bar, 0.6f, 0.4f + 0.5f * I);
        Lead(bar, b % 4, 0.85f, 0.5f + 0.5f * I, octave);
        if (I >= 0.25f && b % 8 == 7) Fill(bar, 0.8f);
    }
}

void Composer::WriteBreakdown(const Composition::Section& s) {
    const float I = intensity_;
    const int n = s.bars;
    for (int b = 0; b < n; ++b) {
        const int bar = s.firstBar + b;
        const float p = static_cast<float>(b) / static_cast<float>(n);
        const bool secondHalf = b >= n / 2;
        Pad(bar, 0.85f, 0.3f + 0.2f * p);
        if (secondHalf) HeldBass(bar, 0.35f);
        // A breakdown of four bars has the lead throughout; longer ones hold it back until the
        // second half.
        if (secondHalf || n <= 4) Lead(bar, b % 4, 0.55f, 0.25f, false);
        if (I >= 0.6f) Arp(bar, 0.4f, 0.25f);
        if (I >= 0.5f && secondHalf) Hats(bar, 0.35f, false, false);
        if (I >= 0.8f && secondHalf) Add(kKick, 4.0 * bar, 0.5, kickPitch_, 0.55f, 0.5f);
    }
}

void Composer::WriteOutro(const Composition::Section& s) {
    const float I = intensity_;
    const int n = s.bars;
    for (int b = 0; b < n; ++b) {
        const int bar = s.firstBar + b;
        const float p = static_cast<float>(b) / static_cast<float>(n);
        const bool firstHalf = b < n / 2;
        // The last bar drops the groove for one closing hit on the tonic, whatever chord the
        // progression has reached.
        if (b == n - 1) {
            Add(kKick, 4.0 * bar, 0.5, kickPitch_, 0.7f, 0.5f);
            Add(kCrash, 4.0 * bar, 4.0, 60.0f, 0.45f, 0.3f);
            Add(kBass, 4.0 * bar, 3.5, Note(0, bassTonic_), 0.7f, 0.2f);
            // The tonic flag is needed because this bar is the second of its pair when chords last
            // two bars, and Pad would otherwise skip it.
            Pad(bar, 0.6f, 0.2f, true);
            continue;
        }
        Kicks(bar, 0.9f - 0.4f * p, false);
        if (firstHalf) {
            Hats(bar, 0.6f, false, false);
            Backbeat(bar, 0.7f);
            Bass(bar, 0.8f, 0.5f - 0.4f * p);
            if (I >= 0.5f) Arp(bar, 0.45f, 0.3f);
        }
        Pad(bar, 0.7f - 0.3f * p, 0.3f - 0.1f * p);
    }
}

void Composer::WriteMenu() {
    for (int bar = 0; bar < 16; ++bar) {
        Add(kKick, 4.0 * bar, 0.5, kickPitch_, 0.75f, 0.5f);
        Add(kKick, 4.0 * bar + 2.5, 0.5, kickPitch_, 0.5f, 0.5f);
        Backbeat(bar, 0.35f);
        Hats(bar, 0.4f, false, false);
        HeldBass(bar, 0.6f);
        Pad(bar, 0.7f, 0.3f);
        Arp(bar, 0.5f, 0.3f);
        // The lead plays in the middle eight bars, so the loop begins and ends without a melody.
        if (bar >= 4 && bar < 12) Lead(bar, bar % 4, 0.42f, 0.2f, false);
    }
}

// The one place where notes enter the composition. Positions and lengths are in beats from the
// start of the piece, and pitches are in semitones.
void Composer::Add(Part part, double beat, double beats, float pitch, float velocity, float brightness, float pan) {
    NoteEvent n;
    n.start = c_.FrameAt(beat);
    // The end is converted from its absolute beat as well, so rounding to frames doesn't build up
    // along the piece. A note lasts at least one frame, however short the request.
    n.gate = std::max<std::int64_t>(1, c_.FrameAt(beat + beats) - n.start);
    n.instrument = part_[part];
    n.pitch = pitch;
    n.velocity = std::clamp(velocity, 0.0f, 1.0f);
    n.brightness = std::clamp(brightness, 0.0f, 1.0f);
    n.pan = pan;
    // The odd multiplier spreads the counter over 32 bits, so consecutive notes get different
    // seeds. A note's seed depends on its position in writing order.
    n.seed = seedBase_ + 0x9E3779B1u * ++noteCount_;
    c_.AddNote(n);
}

// Steps are sixteenths, so step 10 falls on beat 2.5. Odd bars add a hit in the broken grooves,
// which makes their patterns two bars long.
void Composer::Kicks(int bar, float velocity, bool pickup) {
    const double at = 4.0 * bar;
    auto hit = [&](int step, float v) { Add(kKick, at + 0.25 * step, 0.5, kickPitch_, v, 0.5f); };
    switch (groove_) {
        case Groove::FourOnTheFloor:
            for (int step : {0, 4, 8, 12}) hit(step, velocity);
            if (pickup) hit(14, 0.7f * velocity);
            break;
        case Groove::Breakbeat:
            hit(0, velocity);
            hit(10, 0.95f * velocity);
            if (bar % 2 == 1) hit(6, 0.8f * velocity);
            if (pickup) hit(15, 0.7f * velocity);
            break;
        case Groove::HalfTime:
            hit(0, velocity);
            hit(11, 0.9f * velocity);
            // Odd bars and the pickup share step 14, so one condition covers both and the kick
            // isn't doubled.
            if (bar % 2 == 1 || pickup) hit(14, 0.75f * velocity);
            break;
        case Groove::TwoStep:
            hit(0, velocity);
            hit(10, 0.9f * velocity);
            if (bar % 2 == 1) hit(7, 0.8f * velocity);
            if (pickup) hit(15, 0.7f * velocity);
            break;
    }
}

// With the snare as main sound, a quieter clap is layered on top from intensity 0.45. HalfTime has
// one hit on the third beat in place of two.
void Composer::Backbeat(int bar, float velocity) {
    const double at = 4.0 * bar;
    const Part main = clapBackbeat_ ? kClap : kSnare;
    const bool layer = !clapBackbeat_ && intensity_ >= 0.45f;
    auto hit = [&](int step, float v) {
        Add(main, at + 0.25 * step, 0.25, 55.0f, v, 0.5f + 0.4f * intensity_);
        if (layer) Add(kClap, at + 0.25 * step, 0.25, 60.0f, 0.6f * v, 0.5f);
    };
    if (groove_ == Groove::HalfTime) {
        hit(8, velocity);
    } else {
        hit(4, velocity);
        hit(12, velocity);
    }
    // Ghost notes between the backbeats once the levels get busy.
    if (intensity_ >= 0.6f && groove_ != Groove::FourOnTheFloor) {
        // The ghost notes use the snare even in levels whose main sound is the clap.
        Add(kSnare, at + 0.25 * 7, 0.25, 55.0f, 0.25f * velocity, 0.3f);
        Add(kSnare, at + 0.25 * 15, 0.25, 55.0f, 0.3f * velocity, 0.3f);
    }
}

// Plays eighths or sixteenths with a small random change in loudness per hit. Under FourOnTheFloor
// without sixteenths the steps that carry the kick are left out, so 2, 6, 10 and 14 remain.
void Composer::Hats(int bar, float velocity, bool sixteenths, bool open) {
    const double at = 4.0 * bar;
    const bool offbeatsOnly = groove_ == Groove::FourOnTheFloor && !sixteenths;
    for (int step = 0; step < 16; step += sixteenths ? 1 : 2) {
        if (offbeatsOnly && step % 4 == 0) continue;
        const bool offbeat = step % 4 == 2;
        float v = velocity * (offbeat ? 1.0f : step % 2 == 0 ? 0.75f : 0.5f) * (0.9f + 0.2f * rng_.Unit());
        // The open hat replaces the closed one on these steps instead of sounding with it.
        if (open && offbeat && groove_ == Groove::FourOnTheFloor) {
            Add(kOpenHat, at + 0.25 * step, 0.25, 60.0f, v, 0.5f);
            continue;
        }
        Add(kHat, at + 0.25 * step, 0.25, 60.0f, v, 0.4f + 0.4f * intensity_);
    }
}

// Has no instrument of its own: it reuses the closed hat, brighter and panned left. The odd
// sixteenths are accented, so it fills the gaps between the hats.
void Composer::Shaker(int bar, float velocity) {
    for (int step = 0; step < 16; ++step) {
        const float v = velocity * (step % 2 == 1 ? 0.8f : 0.45f) * (0.85f + 0.3f * rng_.Unit());
        Add(kHat, 4.0 * bar + 0.25 * step, 0.25, 60.0f, v, 0.9f, -0.5f);
    }
}

// Writes one bar in the chosen bass style. Steps and lengths inside are in sixteenths, while
// untilBeat is in beats.
void Composer::Bass(int bar, float velocity, float brightness, double untilBeat) {
    const double at = 4.0 * bar;
    const float root = BassRoot(bar);
    auto note = [&](double step, double length, float pitch, float v) {
        // Tests the start of a note, not its end. With untilBeat at 3, step 12 is dropped because
        // 0.25 * 12 reaches 3, while a note from step 11 may still ring past that beat.
        if (0.25 * step >= untilBeat) return;
        Add(kBass, at + 0.25 * step, 0.25 * length, pitch, v * velocity, brightness);
    };
    switch (bassStyle_) {
        case BassStyle::Offbeat:
            for (int step : {2, 6, 10, 14}) note(step, 1.6, root, 1.0f);
            break;
        case BassStyle::Eighths:
            for (int step = 0; step < 16; step += 2)
                note(step, 1.5, Has({6, 14}, step) && intensity_ >= 0.4f ? root + 12.0f : root,
                     step % 4 == 2 ? 1.0f : 0.8f);
            break;
        case BassStyle::Rolling:
            for (int step = 0; step < 16; ++step)
                if (step % 4 != 0) note(step, 0.8, root, step % 4 == 2 ? 1.0f : 0.8f);
            break;
        case BassStyle::Syncopated:
            for (int step : {0, 3, 6, 10, 11, 14})
                note(step, step == 10 ? 1.0 : 2.2, step == 11 ? root + 12.0f : root, step == 0 ? 1.0f : 0.85f);
            break;
        case BassStyle::Held:
            note(0, 5.5, root, 1.0f);
            note(6, 3.5, root, 0.8f);
            // The last note rises seven semitones, a fifth above the root.
            note(10, 5.5, root + 7.0f, 0.85f);
            break;
    }
}

// Plays one long note per chord whatever the bass style, and nothing on the second bar of a
// two-bar chord. The 0.1 beat cut off the end separates it from the next note.
void Composer::HeldBass(int bar, float velocity) {
    if (bar % chordBars_ != 0) return;
    Add(kBass, 4.0 * bar, 4.0 * chordBars_ - 0.1, BassRoot(bar), velocity, 0.0f);
}

// Holds one chord for as long as it lasts, so bars in the middle of a chord return early. With
// tonic set it plays the home chord for a single bar regardless.
void Composer::Pad(int bar, float velocity, float brightness, bool tonic) {
    if (bar % chordBars_ != 0 && !tonic) return;
    const int degree = tonic ? 0 : ChordDegree(bar);
    const double beats = tonic ? 4.0 : 4.0 * chordBars_ - 0.05;
    static constexpr std::array<float, 4> kPans{-0.5f, 0.45f, -0.2f, 0.25f};
    const int tones = intensity_ >= 0.4f ? 4 : 3;
    for (int i = 0; i < tones; ++i) {
        // Stacks every second scale degree and folds the result into the octave above padTonic_,
        // so chords change without large jumps. In Aeolian, degree 5 gives 8, 12, 15 and 19
        // semitones above the tonic, which become 8, 0, 3 and 7.
        float pitch = Note(degree + 2 * i, padTonic_);
        while (pitch >= static_cast<float>(padTonic_ + 12)) pitch -= 12.0f;
        Add(kPad, 4.0 * bar, beats, pitch, velocity, brightness, kPans[static_cast<std::size_t>(i)]);
    }
}

// Walks the pattern through the tones of the current chord, over nearly two octaves. Pattern {0,
// 2, 1, 3} yields degrees 0, 4, 2 and 7 above the chord root, with alternate notes panned left and
// right.
void Composer::Arp(int bar, float velocity, float brightness) {
    static constexpr std::array<int, 6> kTones{0, 2, 4, 7, 9, 11};
    const int degree = ChordDegree(bar);
    const int stride = arpSixteenths_ ? 1 : 2;
    for (int step = 0; step < 16; step += stride) {
        const int index = arpPattern_[static_cast<std::size_t>((step / stride) % static_cast<int>(arpPattern_.size()))];
        const float pitch = Note(degree + kTones[static_cast<std::size_t>(index)], arpTonic_);
        const float v = velocity * (step % 4 == 0 ? 1.0f : 0.7f);
        // The length follows the stride, so notes fill about two thirds of their slot at either
        // speed: 0.16 of 0.25 beats or 0.32 of 0.5.
        Add(kArp, 4.0 * bar + 0.25 * step, 0.16 * stride, pitch, v, brightness,
            (step / stride) % 2 == 0 ? -0.35f : 0.35f);
    }
}

// Plays one bar of a motif, shifted to the current chord. phraseBar runs from 0 to 3, and odd
// values select the second half of the motif.
void Composer::Lead(int bar, int phraseBar, float velocity, float brightness, bool octave) {
    // Bars of a four-bar phrase: A1 A2 A1 B2, answering the opening with a different ending.
    const std::vector<MotifNote>& motif = phraseBar == 3 ? motifB_ : motifA_;
    const int half = phraseBar % 2 == 1 ? 16 : 0;
    const int degree = ChordDegree(bar);
    for (const auto& n : motif) {
        if (n.step < half || n.step >= half + 16) continue;
        const double beat = 4.0 * bar + 0.25 * (n.step - half);
        // A note is cut at the bar line because the next bar may have another chord. One at step
        // 14 with length 6 keeps 2 steps, and 2 * 0.25 * 0.92 gives 0.46 beats.
        const double beats = 0.25 * std::min(n.length, half + 16 - n.step) * 0.92;
        const float pitch = Note(degree + n.degree, leadTonic_);
        Add(kLead, beat, beats, pitch, velocity * n.accent, brightness);
        if (octave) Add(kLeadHigh, beat, beats, pitch + 12.0f, velocity * n.accent, brightness);
    }
}

// Fills a bar with evenly spaced hits. The fraction f stays below 1, so toVelocity itself is left
// for the first hit of the following bar.
void Composer::Roll(int bar, double stepBeats, float fromVelocity, float toVelocity) {
    const Part part = clapBackbeat_ ? kClap : kSnare;
    const int hits = static_cast<int>(std::lround(4.0 / stepBeats));
    for (int i = 0; i < hits; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(hits);
        Add(part, 4.0 * bar + stepBeats * i, stepBeats, 55.0f, fromVelocity + (toVelocity - fromVelocity) * f,
            0.3f + 0.5f * f);
    }
}

// Four sixteenths on the last beat, rising in loudness from 0.6 to 0.99 of the velocity. The toms
// fall in pitch while moving from right to left; below intensity 0.4 the snare plays instead.
void Composer::Fill(int bar, float velocity) {
    const double at = 4.0 * bar + 3.0;
    for (int i = 0; i < 4; ++i) {
        const float v = velocity * (0.6f + 0.13f * static_cast<float>(i));
        if (intensity_ >= 0.4f) {
            static constexpr std::array<float, 4> kToms{50.0f, 47.0f, 43.0f, 40.0f};
            Add(kTom, at + 0.25 * i, 0.25, kToms[static_cast<std::size_t>(i)], v, 0.5f,
                0.3f - 0.2f * static_cast<float>(i));
        } else {
            Add(kSnare, at + 0.25 * i, 0.25, 55.0f, v, 0.5f);
        }
    }
}

// Roots more than a fifth above the tonic go down an octave to keep the bass low. In Aeolian,
// degree 5 lies 8 semitones up and becomes 4 below, while degree 4, at 7, stays.
float Composer::BassRoot(int bar) const {
    const float root = Note(ChordDegree(bar), bassTonic_);
    return root > static_cast<float>(bassTonic_ + 7) ? root - 12.0f : root;
}

// Counts bars from the start of the piece, not of the section, so the progression runs on across
// section borders. With two-bar chords, bars 8 and 9 are back at the first entry.
int Composer::ChordDegree(int bar) const {
    return progression_[static_cast<std::size_t>((bar / chordBars_) % 4)];
}

// Turns a zero-based scale degree of any sign into a pitch, for scales of seven steps. Degree -2
// becomes octave -1 and index 5; in Aeolian that is 8 - 12, or 4 semitones below the tonic.
float Composer::Note(int degree, int tonic) const {
    const int octave = FloorDiv(degree, 7);
    const int index = degree - 7 * octave;
    return static_cast<float>(tonic + c_.scaleSteps()[static_cast<std::size_t>(index)] + 12 * octave);
}

}  // namespace game
