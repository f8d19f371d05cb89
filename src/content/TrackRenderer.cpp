#include "content/TrackRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "content/PingPongDelay.h"
#include "content/Reverb.h"
#include "content/SynthMath.h"
#include "content/Voice.h"

namespace game {

namespace {

// Loops and excerpts start mixing this early so earlier echoes sound; both are 70 dB down after it.
constexpr float kPrerollSeconds = 4.0f;

struct Scheduled {
    std::int64_t start;
    const NoteEvent* note;
};

struct Playing {
    Voice voice;
    std::int64_t start;
    float left, right;    // constant-power pan gains
    float reverb, delay;  // send levels
    bool ducked;
};

// Notes that may still sound at `renderStart` or later, by start; a loop's notes also one pass earlier.
std::vector<Scheduled> Schedule(const Composition& c, std::int64_t renderStart) {
    // Longest a voice rings past its gate (release, cymbal, boom), with room to spare.
    const auto ring = static_cast<std::int64_t>(4.0f * static_cast<float>(c.sampleRate()));
    std::vector<Scheduled> order;
    order.reserve(c.notes().size() * (c.loops() ? 2 : 1));
    for (const auto& n : c.notes()) {
        if (n.start + n.gate + ring > renderStart) order.push_back({n.start, &n});
        const std::int64_t earlier = n.start - c.frames();
        if (c.loops() && earlier + n.gate + ring > renderStart) order.push_back({earlier, &n});
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const Scheduled& a, const Scheduled& b) { return a.start < b.start; });
    return order;
}

// Frames [from, from + frames) into `out`, mixing from `preroll` frames earlier; false if cancelled.
bool Mix(const Composition& c, std::int64_t from, std::int64_t frames, std::int64_t preroll, std::vector<float>& out,
         const std::atomic<bool>* cancel) {
    constexpr int kBlockFrames = TrackRenderer::kBlockFrames;
    const float sr = static_cast<float>(c.sampleRate());
    const int channels = c.channels();
    const std::int64_t renderStart = from - preroll;
    const std::int64_t renderEnd = from + frames;
    const std::vector<Scheduled> order = Schedule(c, renderStart);
    const auto& instruments = c.instruments();
    out.assign(static_cast<std::size_t>(frames * channels), 0.0f);
    std::vector<Playing> playing;
    playing.reserve(128);
    std::vector<std::int64_t> duckOnsets;

    PingPongDelay delay(static_cast<std::size_t>(std::max<std::int64_t>(1, c.FrameAt(0.75))), 0.38f, 0.45f);
    Reverb reverb(sr, 1.8f, 0.5f);

    std::array<float, kBlockFrames> voiceBuf{};
    std::array<float, kBlockFrames> drumsL{}, drumsR{}, musicL{}, musicR{}, reverbIn{}, delayIn{};

    const float duckDepth = c.duckDepth();
    const float duckFactor = SynthMath::DecayFactor(0.6f * 60.0f / c.bpm(), sr);
    const float duckAttack = 1.0f - SynthMath::Exp2(-1.442695f / (0.004f * sr));
    float duckRaw = 0.0f, duckSmooth = 0.0f;
    std::size_t nextDuck = 0;
    const float drive = c.masterDrive();
    const float dcPole = 1.0f - 6.2831853f * 8.0f / sr;
    std::array<float, 2> dcIn{}, dcOut{};

    std::size_t next = 0;
    for (std::int64_t blockStart = renderStart; blockStart < renderEnd; blockStart += kBlockFrames) {
        if (cancel && cancel->load(std::memory_order_relaxed)) return false;
        const int n = static_cast<int>(std::min<std::int64_t>(kBlockFrames, renderEnd - blockStart));
        const std::int64_t blockEnd = blockStart + n;

        while (next < order.size() && order[next].start < blockEnd) {
            const NoteEvent& note = *order[next].note;
            const Instrument& in = instruments.at(note.instrument);
            const float pan = std::clamp(in.pan + note.pan, -1.0f, 1.0f);
            const float angle = (pan + 1.0f) * 0.125f;
            playing.push_back({Voice(in, note, sr), order[next].start, SynthMath::Sine(angle + 0.25f),
                               SynthMath::Sine(angle), in.reverbSend, in.delaySend, in.ducked});
            Playing& p = playing.back();
            // A note that began before the render starts is played silently up to it.
            for (std::int64_t behind = blockStart - p.start; behind > 0; behind -= kBlockFrames) {
                voiceBuf.fill(0.0f);
                p.voice.Render(voiceBuf.data(), static_cast<int>(std::min<std::int64_t>(behind, kBlockFrames)));
            }
            if (in.ducks) duckOnsets.push_back(std::max(p.start, blockStart));
            ++next;
        }

        drumsL.fill(0.0f);
        drumsR.fill(0.0f);
        musicL.fill(0.0f);
        musicR.fill(0.0f);
        reverbIn.fill(0.0f);
        delayIn.fill(0.0f);
        for (auto& p : playing) {
            const int offset = static_cast<int>(std::max<std::int64_t>(0, p.start - blockStart));
            std::fill(voiceBuf.begin(), voiceBuf.begin() + n, 0.0f);
            p.voice.Render(voiceBuf.data() + offset, n - offset);
            float* busL = p.ducked ? musicL.data() : drumsL.data();
            float* busR = p.ducked ? musicR.data() : drumsR.data();
            const float gl = p.left, gr = p.right, reverbSend = p.reverb, delaySend = p.delay;
            for (int i = offset; i < n; ++i) {
                busL[i] += voiceBuf[i] * gl;
                busR[i] += voiceBuf[i] * gr;
            }
            if (reverbSend > 0.0f)
                for (int i = offset; i < n; ++i) reverbIn[i] += voiceBuf[i] * reverbSend;
            if (delaySend > 0.0f)
                for (int i = offset; i < n; ++i) delayIn[i] += voiceBuf[i] * delaySend;
        }
        playing.erase(
            std::remove_if(playing.begin(), playing.end(), [](const Playing& p) { return p.voice.finished(); }),
            playing.end());

        for (int i = 0; i < n; ++i) {
            const std::int64_t frame = blockStart + i;
            while (nextDuck < duckOnsets.size() && duckOnsets[nextDuck] <= frame) {
                duckRaw = 1.0f;
                ++nextDuck;
            }
            duckSmooth += (duckRaw - duckSmooth) * duckAttack;
            duckRaw = duckRaw < 1e-7f ? 0.0f : duckRaw * duckFactor;
            if (duckSmooth < 1e-7f) duckSmooth = 0.0f;
            const float duck = 1.0f - duckDepth * duckSmooth;
            float dl, dr, rl, rr;
            delay.Process(delayIn[i], dl, dr);
            reverb.Process(reverbIn[i], rl, rr);
            std::array<float, 2> mix{drumsL[i] + duck * musicL[i] + 0.55f * dl + 0.3f * rl,
                                     drumsR[i] + duck * musicR[i] + 0.55f * dr + 0.3f * rr};
            for (int ch = 0; ch < 2; ++ch) {
                const float x = SynthMath::SoftClip(mix[ch] * drive);
                dcOut[ch] = x - dcIn[ch] + dcPole * dcOut[ch];
                if (std::fabs(dcOut[ch]) < 1e-20f) dcOut[ch] = 0.0f;
                dcIn[ch] = x;
            }
            if (frame < from) continue;
            const auto at = static_cast<std::size_t>(frame - from);
            if (channels == 2) {
                out[at * 2] = dcOut[0];
                out[at * 2 + 1] = dcOut[1];
            } else {
                out[at] = 0.70710678f * (dcOut[0] + dcOut[1]);
            }
        }
        if (duckOnsets.size() > 64 && nextDuck == duckOnsets.size()) {
            duckOnsets.clear();
            nextDuck = 0;
        }
    }

    return true;
}

// Raised-cosine-like fades (smoothstep) over `in` frames at the start and `outFrames` at the end.
void Fade(std::vector<float>& samples, int channels, std::int64_t in, std::int64_t outFrames) {
    const auto frames = static_cast<std::int64_t>(samples.size()) / channels;
    in = std::min(in, frames / 2);
    outFrames = std::min(outFrames, frames / 2);
    for (std::int64_t f = 0; f < frames; ++f) {
        float g = 1.0f;
        if (f < in) {
            const float x = static_cast<float>(f) / static_cast<float>(in);
            g = x * x * (3.0f - 2.0f * x);
        }
        const std::int64_t left = frames - 1 - f;
        if (left < outFrames) {
            const float x = static_cast<float>(left) / static_cast<float>(outFrames);
            g *= x * x * (3.0f - 2.0f * x);
        }
        if (g == 1.0f) continue;
        for (int ch = 0; ch < channels; ++ch) samples[static_cast<std::size_t>(f * channels + ch)] *= g;
    }
}

void Normalise(std::vector<float>& samples) {
    float peak = 0.0f;
    for (float v : samples) peak = std::max(peak, std::fabs(v));
    if (peak <= 0.0f) return;
    const float scale = TrackRenderer::kPeak / peak;
    for (float& v : samples) v *= scale;
}

}  // namespace

std::vector<float> TrackRenderer::Render(const Composition& c, const std::atomic<bool>* cancel) {
    const float sr = static_cast<float>(c.sampleRate());
    std::vector<float> out;
    const auto preroll = c.loops() ? static_cast<std::int64_t>(kPrerollSeconds * sr) : 0;
    if (!Mix(c, 0, c.frames(), preroll, out, cancel)) return {};
    // A loop runs on into itself; anything else starts and ends on silence (3 ms in, the last tenth or second out).
    if (!c.loops())
        Fade(out, c.channels(), static_cast<std::int64_t>(0.003f * sr),
             std::min(c.frames() / 10, static_cast<std::int64_t>(sr)));
    Normalise(out);
    return out;
}

std::vector<float> TrackRenderer::RenderExcerpt(const Composition& c, std::int64_t from, std::int64_t frames,
                                                const std::atomic<bool>* cancel) {
    from = std::clamp<std::int64_t>(from, 0, c.frames());
    frames = std::clamp<std::int64_t>(frames, 0, c.frames() - from);
    if (frames == 0) return {};
    const float sr = static_cast<float>(c.sampleRate());
    const auto preroll = std::min(from, static_cast<std::int64_t>(kPrerollSeconds * sr));
    std::vector<float> out;
    if (!Mix(c, from, frames, preroll, out, cancel)) return {};
    const auto fade = static_cast<std::int64_t>(0.05f * sr);
    Fade(out, c.channels(), fade, fade);
    Normalise(out);
    return out;
}

}  // namespace game
