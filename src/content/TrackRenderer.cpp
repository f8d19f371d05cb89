#include "content/TrackRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "content/PingPongDelay.h"
#include "content/Reverb.h"
#include "content/SynthMath.h"
#include "content/Voice.h"

namespace game {

namespace {

// Loops and excerpts start mixing this early so earlier echoes sound; both are 70 dB down after it.
constexpr float kPrerollSeconds = 4.0f;

// A span's channels, planar (one run of frames each): the six buses the voices feed, then the right halves of the
// echo and the room, whose left halves replace their sends.
enum Channel { kDrumsL, kDrumsR, kMusicL, kMusicR, kReverbIn, kDelayIn, kBuses, kEchoRight = kBuses, kRoomRight,
               kChannels };

struct Scheduled {
    std::int64_t start;
    std::int64_t end;  // the first frame after the voice has fallen silent
    const NoteEvent* note;
    const Instrument* instrument;
};

struct Playing {
    Voice voice;
    std::int64_t start;
    float left, right;    // constant-power pan gains
    float reverb, delay;  // send levels
    bool ducked;
};

// Notes that may sound in [renderStart, renderEnd), by start; a loop's notes also one pass earlier.
std::vector<Scheduled> Schedule(const Composition& c, std::int64_t renderStart, std::int64_t renderEnd) {
    // Longest a voice rings past its gate (release, cymbal, boom), with room to spare.
    const auto ring = static_cast<std::int64_t>(4.0f * static_cast<float>(c.sampleRate()));
    const float sr = static_cast<float>(c.sampleRate());
    const auto& instruments = c.instruments();
    std::vector<Scheduled> order;
    order.reserve(c.notes().size() * (c.loops() ? 2 : 1));
    const auto add = [&](std::int64_t start, const NoteEvent& n) {
        if (start + n.gate + ring <= renderStart || start >= renderEnd) return;
        order.push_back({start, 0, &n, &instruments.at(n.instrument)});
    };
    for (const auto& n : c.notes()) {
        add(n.start, n);
        if (c.loops()) add(n.start - c.frames(), n);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const Scheduled& a, const Scheduled& b) { return a.start < b.start; });
    for (auto& s : order) s.end = s.start + Voice(*s.instrument, *s.note, sr).length();
    return order;
}

// Frames at which the kick's side-chain dips, in order; a note that began before the render dips at its start.
std::vector<std::int64_t> DuckOnsets(const std::vector<Scheduled>& order, std::int64_t renderStart) {
    std::vector<std::int64_t> onsets;
    for (const auto& s : order)
        if (s.instrument->ducks) onsets.push_back(std::max(s.start, renderStart));
    return onsets;
}

// Sums every voice sounding in a span onto its buses, in schedule order. Consecutive spans carry the voices on;
// the first span, or one after a gap, plays the notes begun before it silently up to its start. A voice adds exact
// zeros before its start and after its end, so each sample is the same sum however the piece is cut into spans.
class VoiceMixer {
public:
    VoiceMixer(const std::vector<Scheduled>& order, float sampleRate) : order_(order), sr_(sampleRate) {
        playing_.reserve(128);
    }

    // Frames [from, to) onto `buses` (`to - from` frames each); false if cancelled.
    bool Mix(std::int64_t from, std::int64_t to, float* buses, const std::atomic<bool>* cancel) {
        constexpr int kBlockFrames = TrackRenderer::kBlockFrames;
        const std::int64_t frames = to - from;
        std::fill(buses, buses + kBuses * frames, 0.0f);
        if (from != reached_) CatchUp(from);
        reached_ = -1;  // until this span is complete
        for (std::int64_t blockStart = from; blockStart < to; blockStart += kBlockFrames) {
            if (cancel && cancel->load(std::memory_order_relaxed)) return false;
            const int n = static_cast<int>(std::min<std::int64_t>(kBlockFrames, to - blockStart));
            const std::int64_t blockEnd = blockStart + n;
            while (next_ < order_.size() && order_[next_].start < blockEnd) Start(order_[next_++]);

            float* block = buses + (blockStart - from);
            float* reverbIn = block + kReverbIn * frames;
            float* delayIn = block + kDelayIn * frames;
            for (auto& p : playing_) {
                const int offset = static_cast<int>(std::max<std::int64_t>(0, p.start - blockStart));
                std::fill(voiceBuf_.begin(), voiceBuf_.begin() + n, 0.0f);
                p.voice.Render(voiceBuf_.data() + offset, n - offset);
                float* busL = block + (p.ducked ? kMusicL : kDrumsL) * frames;
                float* busR = block + (p.ducked ? kMusicR : kDrumsR) * frames;
                const float gl = p.left, gr = p.right, reverbSend = p.reverb, delaySend = p.delay;
                for (int i = offset; i < n; ++i) {
                    busL[i] += voiceBuf_[i] * gl;
                    busR[i] += voiceBuf_[i] * gr;
                }
                if (reverbSend > 0.0f)
                    for (int i = offset; i < n; ++i) reverbIn[i] += voiceBuf_[i] * reverbSend;
                if (delaySend > 0.0f)
                    for (int i = offset; i < n; ++i) delayIn[i] += voiceBuf_[i] * delaySend;
            }
            playing_.erase(
                std::remove_if(playing_.begin(), playing_.end(), [](const Playing& p) { return p.voice.finished(); }),
                playing_.end());
        }
        reached_ = to;
        return true;
    }

private:
    void CatchUp(std::int64_t from) {
        constexpr int kBlockFrames = TrackRenderer::kBlockFrames;
        playing_.clear();
        for (next_ = 0; next_ < order_.size() && order_[next_].start < from; ++next_) {
            const Scheduled& s = order_[next_];
            if (s.end <= from) continue;
            Start(s);
            Voice& voice = playing_.back().voice;
            for (std::int64_t behind = from - s.start; behind > 0; behind -= kBlockFrames) {
                voiceBuf_.fill(0.0f);
                voice.Render(voiceBuf_.data(), static_cast<int>(std::min<std::int64_t>(behind, kBlockFrames)));
            }
        }
    }
    void Start(const Scheduled& s) {
        const Instrument& in = *s.instrument;
        const float pan = std::clamp(in.pan + s.note->pan, -1.0f, 1.0f);
        const float angle = (pan + 1.0f) * 0.125f;
        playing_.push_back({Voice(in, *s.note, sr_), s.start, SynthMath::Sine(angle + 0.25f), SynthMath::Sine(angle),
                            in.reverbSend, in.delaySend, in.ducked});
    }

    const std::vector<Scheduled>& order_;
    float sr_;
    std::vector<Playing> playing_;
    std::size_t next_ = 0;        // the first note of `order_` not started yet
    std::int64_t reached_ = -1;   // the frame the voices have been played up to, -1 before the first span
    std::array<float, TrackRenderer::kBlockFrames> voiceBuf_{};
};

// The shared effects run over the spans in order, as three stages with a state each: the echo, the room, and the
// master (side-chain dip, sum, saturation, DC block). They are independent until the master sums them, so they may
// run on different threads at once and every frame still gets exactly the operations of a single pass.
class EchoStage {
public:
    explicit EchoStage(const Composition& c)
        : delay_(static_cast<std::size_t>(std::max<std::int64_t>(1, c.FrameAt(0.75))), 0.38f, 0.45f) {}
    // The echo send becomes the echo's left; its right goes beside it.
    void Process(float* span, std::int64_t stride, std::int64_t frames) {
        float* left = span + kDelayIn * stride;
        float* right = span + kEchoRight * stride;
        for (std::int64_t i = 0; i < frames; ++i) delay_.Process(left[i], left[i], right[i]);
    }

private:
    PingPongDelay delay_;
};

class RoomStage {
public:
    explicit RoomStage(const Composition& c) : reverb_(static_cast<float>(c.sampleRate()), 1.8f, 0.5f) {}
    // The room send becomes the room's left; its right goes beside it.
    void Process(float* span, std::int64_t stride, std::int64_t frames) {
        float* left = span + kReverbIn * stride;
        float* right = span + kRoomRight * stride;
        for (std::int64_t i = 0; i < frames; ++i) reverb_.Process(left[i], left[i], right[i]);
    }

private:
    Reverb reverb_;
};

class MasterStage {
public:
    MasterStage(const Composition& c, std::vector<std::int64_t> duckOnsets)
        : duckOnsets_(std::move(duckOnsets)),
          duckDepth_(c.duckDepth()),
          duckFactor_(SynthMath::DecayFactor(0.6f * 60.0f / c.bpm(), static_cast<float>(c.sampleRate()))),
          duckAttack_(1.0f - SynthMath::Exp2(-1.442695f / (0.004f * static_cast<float>(c.sampleRate())))),
          drive_(c.masterDrive()),
          dcPole_(1.0f - 6.2831853f * 8.0f / static_cast<float>(c.sampleRate())) {}

    // Frames [from, from + frames) of a span into `out`, which starts at frame `outFrom`; frames before it only
    // move the state on.
    void Process(const float* span, std::int64_t stride, std::int64_t from, std::int64_t frames, std::int64_t outFrom,
                 int channels, std::vector<float>& out) {
        const float* drumsL = span + kDrumsL * stride;
        const float* drumsR = span + kDrumsR * stride;
        const float* musicL = span + kMusicL * stride;
        const float* musicR = span + kMusicR * stride;
        const float* echoL = span + kDelayIn * stride;
        const float* echoR = span + kEchoRight * stride;
        const float* roomL = span + kReverbIn * stride;
        const float* roomR = span + kRoomRight * stride;
        for (std::int64_t i = 0; i < frames; ++i) {
            const std::int64_t frame = from + i;
            while (nextDuck_ < duckOnsets_.size() && duckOnsets_[nextDuck_] <= frame) {
                duckRaw_ = 1.0f;
                ++nextDuck_;
            }
            duckSmooth_ += (duckRaw_ - duckSmooth_) * duckAttack_;
            duckRaw_ = duckRaw_ < 1e-7f ? 0.0f : duckRaw_ * duckFactor_;
            if (duckSmooth_ < 1e-7f) duckSmooth_ = 0.0f;
            const float duck = 1.0f - duckDepth_ * duckSmooth_;
            const std::array<float, 2> mix{drumsL[i] + duck * musicL[i] + 0.55f * echoL[i] + 0.3f * roomL[i],
                                           drumsR[i] + duck * musicR[i] + 0.55f * echoR[i] + 0.3f * roomR[i]};
            for (int ch = 0; ch < 2; ++ch) {
                const float x = SynthMath::SoftClip(mix[ch] * drive_);
                dcOut_[ch] = x - dcIn_[ch] + dcPole_ * dcOut_[ch];
                if (std::fabs(dcOut_[ch]) < 1e-20f) dcOut_[ch] = 0.0f;
                dcIn_[ch] = x;
            }
            if (frame < outFrom) continue;
            const auto at = static_cast<std::size_t>(frame - outFrom);
            if (channels == 2) {
                out[at * 2] = dcOut_[0];
                out[at * 2 + 1] = dcOut_[1];
            } else {
                out[at] = 0.70710678f * (dcOut_[0] + dcOut_[1]);
            }
        }
    }

private:
    std::vector<std::int64_t> duckOnsets_;
    std::size_t nextDuck_ = 0;
    float duckDepth_, duckFactor_, duckAttack_;
    float duckRaw_ = 0.0f, duckSmooth_ = 0.0f;
    float drive_;
    float dcPole_;
    std::array<float, 2> dcIn_{}, dcOut_{};
};

// The jobs of a render: each span's voices (in any order, on any thread), then the echo, the room and the master
// over the spans in order. Every thread takes whichever job is ready, the ordered stages first, so the master never
// waits long behind the mixing; at most `slots` spans are in memory at once.
class SpanScheduler {
public:
    enum Job { kVoices, kEcho, kRoom, kMaster, kNone };
    struct Task {
        Job job = kNone;
        std::int64_t span = 0;
    };

    SpanScheduler(std::int64_t spans, int slots)
        : done_(static_cast<std::size_t>(spans), 0), buffers_(static_cast<std::size_t>(slots)) {}

    // The next job, waiting while there is none yet; kNone once everything is done or the render stopped.
    Task Next() {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (stopped_ || next_[kMaster] == Spans()) return {};
            if (const Task t = Pick(); t.job != kNone) return t;
            changed_.wait(lock);
        }
    }
    void Finish(const Task& t, bool ok) {
        {
            std::lock_guard lock(mutex_);
            if (!ok) stopped_ = true;
            done_[static_cast<std::size_t>(t.span)] |= static_cast<unsigned char>(1u << t.job);
            if (t.job != kVoices) {
                busy_[t.job] = false;
                ++next_[t.job];
            }
        }
        changed_.notify_all();
    }
    void Stop() {
        {
            std::lock_guard lock(mutex_);
            stopped_ = true;
        }
        changed_.notify_all();
    }
    bool Completed() {
        std::lock_guard lock(mutex_);
        return !stopped_ && next_[kMaster] == Spans();
    }
    // Span k's buffer: its slot is free again once span k - slots has been through the master.
    std::vector<float>& Buffer(std::int64_t k) { return buffers_[static_cast<std::size_t>(k) % buffers_.size()]; }

private:
    std::int64_t Spans() const { return static_cast<std::int64_t>(done_.size()); }
    Task Pick() {
        constexpr unsigned kMixed = 1u << kVoices, kEchoed = 1u << kEcho | 1u << kRoom;
        for (const Job j : {kMaster, kRoom, kEcho}) {
            const std::int64_t k = next_[j];
            const unsigned need = j == kMaster ? kEchoed : kMixed;
            if (busy_[j] || k >= Spans() || (done_[static_cast<std::size_t>(k)] & need) != need) continue;
            busy_[j] = true;
            return {j, k};
        }
        if (mixClaimed_ < Spans() && mixClaimed_ < next_[kMaster] + static_cast<std::int64_t>(buffers_.size()))
            return {kVoices, mixClaimed_++};
        return {};
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::int64_t mixClaimed_ = 0;            // spans [0, mixClaimed_) have been taken for mixing
    std::array<std::int64_t, kNone> next_{};  // the next span of each ordered stage
    std::array<bool, kNone> busy_{};          // an ordered stage is running on some thread
    bool stopped_ = false;
    std::vector<unsigned char> done_;  // per span, a bit per finished job
    std::vector<std::vector<float>> buffers_;
};

// Frames [from, from + frames) into `out`, mixing from `preroll` frames earlier; false if cancelled.
bool Mix(const Composition& c, std::int64_t from, std::int64_t frames, std::int64_t preroll, std::vector<float>& out,
         const TrackRenderer::Settings& settings) {
    const float sr = static_cast<float>(c.sampleRate());
    const int channels = c.channels();
    const std::int64_t renderStart = from - preroll;
    const std::int64_t renderEnd = from + frames;
    const std::vector<Scheduled> order = Schedule(c, renderStart, renderEnd);
    out.assign(static_cast<std::size_t>(frames * channels), 0.0f);
    EchoStage echo(c);
    RoomStage room(c);
    MasterStage master(c, DuckOnsets(order, renderStart));

    const int threads = settings.threads > 0 ? settings.threads : TrackRenderer::DefaultThreads();
    // One thread carries its voices from span to span: short spans keep its buffers in the cache. Several threads
    // each catch up at the start of every span they take: long spans make that rare.
    const std::int64_t spanFrames =
        settings.spanFrames > 0 ? settings.spanFrames : (threads == 1 ? 64 : 512) * TrackRenderer::kBlockFrames;
    const std::int64_t spans = (renderEnd - renderStart + spanFrames - 1) / spanFrames;
    const int helpers = static_cast<int>(std::min<std::int64_t>(threads, spans) - 1);
    // A span for each thread to mix, and two waiting for the ordered stages.
    SpanScheduler scheduler(spans, helpers + 3);
    const auto cancelled = [&] { return settings.cancel && settings.cancel->load(std::memory_order_relaxed); };
    const auto run = [&](const SpanScheduler::Task& t, VoiceMixer& voices) {
        const std::int64_t start = renderStart + t.span * spanFrames;
        const std::int64_t n = std::min(renderEnd, start + spanFrames) - start;
        std::vector<float>& buffer = scheduler.Buffer(t.span);
        switch (t.job) {
            case SpanScheduler::kVoices:
                buffer.resize(static_cast<std::size_t>(kChannels * n));
                return voices.Mix(start, start + n, buffer.data(), settings.cancel);
            case SpanScheduler::kEcho: echo.Process(buffer.data(), n, n); break;
            case SpanScheduler::kRoom: room.Process(buffer.data(), n, n); break;
            case SpanScheduler::kMaster: master.Process(buffer.data(), n, start, n, from, channels, out); break;
            case SpanScheduler::kNone: break;
        }
        return !cancelled();
    };
    const auto work = [&] {
        VoiceMixer voices(order, sr);
        for (SpanScheduler::Task t; (t = scheduler.Next()).job != SpanScheduler::kNone;)
            scheduler.Finish(t, run(t, voices));
    };

    struct Helpers {
        SpanScheduler& scheduler;
        std::vector<std::thread> threads;
        ~Helpers() {
            scheduler.Stop();
            for (auto& t : threads) t.join();
        }
    } helping{scheduler, {}};
    for (int i = 0; i < helpers; ++i) {
        try {
            helping.threads.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // fewer helpers: the caller does what they leave
        }
    }
    work();
    return scheduler.Completed();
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

int TrackRenderer::DefaultThreads() {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores - 1, 1, 8);
}

std::vector<float> TrackRenderer::Render(const Composition& c, const Settings& settings) {
    const float sr = static_cast<float>(c.sampleRate());
    std::vector<float> out;
    const auto preroll = c.loops() ? static_cast<std::int64_t>(kPrerollSeconds * sr) : 0;
    if (!Mix(c, 0, c.frames(), preroll, out, settings)) return {};
    // A loop runs on into itself; anything else starts and ends on silence (3 ms in, the last tenth or second out).
    if (!c.loops())
        Fade(out, c.channels(), static_cast<std::int64_t>(0.003f * sr),
             std::min(c.frames() / 10, static_cast<std::int64_t>(sr)));
    Normalise(out);
    return out;
}

std::vector<float> TrackRenderer::RenderExcerpt(const Composition& c, std::int64_t from, std::int64_t frames,
                                                const Settings& settings) {
    from = std::clamp<std::int64_t>(from, 0, c.frames());
    frames = std::clamp<std::int64_t>(frames, 0, c.frames() - from);
    if (frames == 0) return {};
    const float sr = static_cast<float>(c.sampleRate());
    const auto preroll = std::min(from, static_cast<std::int64_t>(kPrerollSeconds * sr));
    std::vector<float> out;
    if (!Mix(c, from, frames, preroll, out, settings)) return {};
    const auto fade = static_cast<std::int64_t>(0.05f * sr);
    Fade(out, c.channels(), fade, fade);
    Normalise(out);
    return out;
}

}  // namespace game
