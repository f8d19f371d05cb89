#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

#include "content/Composition.h"

namespace game {

// Plays a composition into interleaved samples: voices, kick side-chain, echo and room, saturation, DC block, peak.
// The voices of successive spans of the piece are mixed on several threads, and the shared effects run over the
// spans in order; every sample is still the sum of the same voices in the same order, so the result has the same
// bits whatever the thread count and span length.
class TrackRenderer {
public:
    // Peak of every rendered clip: -1 dBFS, headroom for the mixer and resampling.
    static constexpr float kPeak = 0.891f;
    // Frames rendered in one go; effects and the side-chain run per sample inside it.
    static constexpr int kBlockFrames = 256;

    // How a render runs; none of it changes a sample.
    struct Settings {
        const std::atomic<bool>* cancel = nullptr;  // turning true abandons the render within one block
        int threads = 0;                            // 0: DefaultThreads()
        std::int64_t spanFrames = 0;                // frames of one unit of work; 0: chosen for the thread count
    };

    // The whole piece; a loop starts with the tails of its own end sounding. Empty if cancelled.
    static std::vector<float> Render(const Composition& composition, const Settings& settings);
    static std::vector<float> Render(const Composition& composition) { return Render(composition, Settings{}); }
    // Frames [from, from + frames) as heard within the piece, with 50 ms fades, normalised on their own.
    static std::vector<float> RenderExcerpt(const Composition& composition, std::int64_t from, std::int64_t frames,
                                            const Settings& settings);
    static std::vector<float> RenderExcerpt(const Composition& composition, std::int64_t from, std::int64_t frames) {
        return RenderExcerpt(composition, from, frames, Settings{});
    }
    // The machine's cores but one (left to the frame loop), from 1 to 8.
    static int DefaultThreads();
};

}  // namespace game
