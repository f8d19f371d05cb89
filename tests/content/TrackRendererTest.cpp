#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "content/Composer.h"
#include "content/SoundEffects.h"
#include "content/TrackRenderer.h"

using namespace game;

namespace {

// Bits, not values: +0 and -0 differ, and so would two NaNs.
bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// One thread and one span: the whole piece in a single pass.
constexpr TrackRenderer::Settings kOnePass{.threads = 1, .spanFrames = std::numeric_limits<std::int64_t>::max() / 4};

std::vector<float> MenuLoop(const TrackRenderer::Settings& s) { return TrackRenderer::Render(Composer::MenuLoop(), s); }

std::vector<float> MiddleOfLevel12(const TrackRenderer::Settings& s) {
    const Composition c = Composer::Level(12);
    return TrackRenderer::RenderExcerpt(c, c.frames() / 2, 4 * Composer::kSampleRate, s);
}

std::vector<float> Explosion(const TrackRenderer::Settings& s) {
    return TrackRenderer::Render(SoundEffects::EffectComposition(SoundEffect::Explosion), s);
}

TEST(TrackRenderer, NeitherThreadsNorSpansChangeASingleBit) {
    // A loop (its notes sound once more from the pass before), an excerpt from the middle of a level (notes begun
    // long before it) and an effect (shorter than one span).
    struct Case {
        const char* piece;
        std::vector<float> (*render)(const TrackRenderer::Settings&);
        std::vector<TrackRenderer::Settings> ways;
    };
    const Case cases[] = {
        {"menu loop", MenuLoop, {{.threads = 8}, {.threads = 2, .spanFrames = 50000}}},
        {"middle of level 12", MiddleOfLevel12,
         {{.threads = 8}, {.threads = 3, .spanFrames = 10007}, {.threads = 1, .spanFrames = 50000}}},
        {"explosion", Explosion, {{.threads = 4}, {.threads = 2, .spanFrames = 1000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.piece);
        const std::vector<float> reference = c.render(kOnePass);
        ASSERT_FALSE(reference.empty());
        for (const auto& way : c.ways) {
            SCOPED_TRACE(::testing::Message() << way.threads << " threads, spans of " << way.spanFrames << " frames");
            EXPECT_TRUE(SameBits(c.render(way), reference));
        }
    }
}

TEST(TrackRenderer, ACancelledRenderReturnsNothingWhateverTheThreads) {
    const std::atomic<bool> cancel{true};
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        EXPECT_TRUE(TrackRenderer::Render(Composer::Level(3), {.cancel = &cancel, .threads = threads}).empty());
        EXPECT_TRUE(TrackRenderer::RenderExcerpt(Composer::MenuLoop(), 1000, 50000, {.cancel = &cancel,
                                                                                      .threads = threads})
                        .empty());
    }
}

}  // namespace
