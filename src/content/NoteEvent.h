#pragma once
#include <cstdint>

namespace game {

// One note of a composition, in frames from the start of the clip.
struct NoteEvent {
    std::int64_t start = 0;
    std::int64_t gate = 1;        // frames the key is held
    std::uint8_t instrument = 0;  // index into the composition's instruments
    float pitch = 60.0f;          // MIDI note number, fractional for detuned hits
    float velocity = 1.0f;        // 0..1
    float brightness = 0.5f;      // 0..1: opens filters and FM depth
    float pan = 0.0f;             // added to the instrument's pan
    std::uint32_t seed = 1;       // the voice's noise stream
};

}  // namespace game
