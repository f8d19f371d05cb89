#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

#include "content/Composition.h"

namespace game {

// Plays a composition into interleaved samples: voices, kick side-chain, echo and room, saturation, DC block, peak.
class TrackRenderer {
public:
    // Peak of every rendered clip: -1 dBFS, headroom for the mixer and resampling.
    static constexpr float kPeak = 0.891f;
    // Frames rendered in one go; effects and the side-chain run per sample inside it.
    static constexpr int kBlockFrames = 256;

    // The whole piece; a loop starts with the tails of its own end sounding. Empty if `cancel` turned true.
    static std::vector<float> Render(const Composition& composition, const std::atomic<bool>* cancel = nullptr);
    // Frames [from, from + frames) as heard within the piece, with 50 ms fades, normalised on their own.
    static std::vector<float> RenderExcerpt(const Composition& composition, std::int64_t from, std::int64_t frames,
                                            const std::atomic<bool>* cancel = nullptr);
};

}  // namespace game
