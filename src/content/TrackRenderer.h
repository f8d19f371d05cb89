#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

#include "content/Composition.h"

namespace game {

// Plays a composition into interleaved float samples: voices, kick side-chain, echo and room sends, gentle master
// saturation, DC removal, and peak normalisation.
class TrackRenderer {
public:
    // Peak of every rendered clip: -1 dBFS, headroom for the mixer and resampling.
    static constexpr float kPeak = 0.891f;
    // Frames rendered in one go; effects and the side-chain run per sample inside it.
    static constexpr int kBlockFrames = 256;

    // `composition.channels()` channels, `composition.frames()` frames. A looping composition is rendered as if
    // it had been playing for a while, so the tails of its end are already sounding at its start.
    // Returns nothing if `cancel` becomes true during the render.
    static std::vector<float> Render(const Composition& composition, const std::atomic<bool>* cancel = nullptr);
    // Frames [from, from + frames) as they sound within the whole piece (clamped to it), faded in and out over
    // 50 ms and normalised on their own: a preview costs its own length, not the piece's.
    static std::vector<float> RenderExcerpt(const Composition& composition, std::int64_t from, std::int64_t frames,
                                            const std::atomic<bool>* cancel = nullptr);
};

}  // namespace game
