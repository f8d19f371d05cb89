/*
 * Turns compositions and synthesised sounds into audio clips that callers share. Full tracks pass
 * through Render, excerpts and previews render only a stretch of a level, and effects and voices
 * arrive from SoundEffects as finished samples. Nothing is cached: each call composes afresh, even
 * one that only asks for a length.
 */
#include "content/Soundtrack.h"

#include <stdexcept>
#include <string>

#include "content/Composer.h"
#include "content/SoundEffects.h"
#include "content/TrackRenderer.h"
#include "platform/audio/AudioClip.h"

namespace game {

namespace {

// Levels count from 1, so 0 is refused as well.
void CheckLevel(int level) {
    if (level < 1 || level > Soundtrack::kLevels)
        throw std::out_of_range("Soundtrack: level " + std::to_string(level) + " is outside 1.." +
                                std::to_string(Soundtrack::kLevels));
}

}  // namespace

// Effect clips are labelled with this class's rate but rendered at that of SoundEffects; if they
// differed, sounds would play at the wrong speed and pitch.
static_assert(Soundtrack::kSampleRate == Composer::kSampleRate && Soundtrack::kSampleRate == SoundEffects::kSampleRate);
// CheckLevel tests against this count before Composer is asked for a level, so both must agree.
static_assert(Soundtrack::kLevels == Composer::kLevels);

// Composes the whole level to learn its length, but renders no samples.
float Soundtrack::LevelLengthSeconds(int level) {
    return LevelComposition(level).lengthSeconds();
}

float Soundtrack::MenuLoopLengthSeconds() {
    return Composer::MenuLoop().lengthSeconds();
}

Composition Soundtrack::LevelComposition(int level) {
    CheckLevel(level);
    return Composer::Level(level);
}

Composition Soundtrack::TrackComposition(int track) {
    // Tested before the range, so the menu's number need not lie within the levels.
    if (track == kMenuTrack) return Composer::MenuLoop();
    if (track < 1 || track > kLevels)
        throw std::out_of_range("Soundtrack: track " + std::to_string(track) + " is neither the menu (" +
                                std::to_string(kMenuTrack) + ") nor a level 1.." + std::to_string(kLevels));
    return Composer::Level(track);
}

std::shared_ptr<platform::AudioClip> Soundtrack::Render(const Composition& c, const TrackRenderer::Settings& settings) {
    std::vector<float> samples = TrackRenderer::Render(c, settings);
    // An empty render gives no clip, so callers of the level and menu renders must be ready for
    // null.
    if (samples.empty()) return nullptr;
    return std::make_shared<platform::AudioClip>(c.name(), c.channels(), c.sampleRate(), std::move(samples));
}

std::shared_ptr<platform::AudioClip> Soundtrack::RenderLevel(int level, const TrackRenderer::Settings& settings) {
    return Render(LevelComposition(level), settings);
}

// Times become frames in double, since a float cannot hold every whole number above 16777216,
// about 380 s at 44100 Hz.
std::shared_ptr<platform::AudioClip> Soundtrack::RenderLevelExcerpt(int level, float fromSeconds, float seconds) {
    const Composition c = LevelComposition(level);
    const auto sr = static_cast<double>(c.sampleRate());
    auto samples = TrackRenderer::RenderExcerpt(c, static_cast<std::int64_t>(static_cast<double>(fromSeconds) * sr),
                                                static_cast<std::int64_t>(static_cast<double>(seconds) * sr));
    return std::make_shared<platform::AudioClip>(c.name() + "-excerpt", c.channels(), c.sampleRate(),
                                                 std::move(samples));
}

// Starts at the first Drop section, or at the beginning if the level has none.
std::shared_ptr<platform::AudioClip> Soundtrack::RenderLevelPreview(int level, float seconds) {
    const Composition c = LevelComposition(level);
    float from = 0.0f;
    for (const auto& s : c.sections()) {
        if (s.kind != Composition::SectionKind::Drop) continue;
        // FrameAt is given beats, four to a bar: bar 16 is beat 64. The frame is then turned back
        // into seconds for RenderLevelExcerpt.
        from = static_cast<float>(c.FrameAt(4.0 * s.firstBar)) / static_cast<float>(c.sampleRate());
        break;
    }
    return RenderLevelExcerpt(level, from, seconds);
}

std::shared_ptr<platform::AudioClip> Soundtrack::RenderMenuLoop(const TrackRenderer::Settings& settings) {
    return Render(Composer::MenuLoop(), settings);
}

// An unknown effect throws while rendering, so no clip is made under the fallback name.
std::shared_ptr<platform::AudioClip> Soundtrack::RenderEffect(SoundEffect effect) {
    return std::make_shared<platform::AudioClip>(SoundEffects::NameOf(effect), kEffectChannels, kSampleRate,
                                                 SoundEffects::RenderEffect(effect));
}

std::shared_ptr<platform::AudioClip> Soundtrack::RenderVoice(VoiceLine line) {
    return std::make_shared<platform::AudioClip>(SoundEffects::NameOf(line), kEffectChannels, kSampleRate,
                                                 SoundEffects::RenderVoice(line));
}

}  // namespace game
