#include "platform/audio/OpenALDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"

namespace platform {

namespace {

template <class F>
F AlcFunction(ALCdevice* device, const char* name) {
    return reinterpret_cast<F>(alcGetProcAddress(device, name));
}

// OpenAL is right-handed with -z forward; the engine is left-handed with +z forward: mirror z.
void ToAL(const Vector3& v, ALfloat* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

const char* HrtfStatusText(ALCint status) {
    switch (status) {
        case ALC_HRTF_DISABLED_SOFT: return "disabled";
        case ALC_HRTF_ENABLED_SOFT: return "enabled";
        case ALC_HRTF_DENIED_SOFT: return "denied by the user's configuration";
        case ALC_HRTF_REQUIRED_SOFT: return "required by the user's configuration";
        case ALC_HRTF_HEADPHONES_DETECTED_SOFT: return "enabled for detected headphones";
        case ALC_HRTF_UNSUPPORTED_FORMAT_SOFT: return "unsupported by the output format";
        default: return "unknown";
    }
}

constexpr float kReferenceDistance = 1;  // metres at which a 3D source plays at its own gain
constexpr float kMaxDistance = 500;      // metres beyond which it gets no quieter

}  // namespace

struct OpenALDevice::State {
    // One AL source following one engine source. Positions are stream frames: clip frames counted on across loop
    // wraps, so the queue is one increasing run.
    struct Slot {
        ALuint source = 0;
        ALuint buffers[kBufferCount] = {};
        std::int64_t starts[kBufferCount] = {};  // stream frame at the start of each queued buffer, ring from `head`
        int head = 0;
        int queued = 0;
        std::int64_t cursor = 0;  // stream frame of the next frame to queue
        std::uint64_t key = 0;
        std::shared_ptr<const AudioClip> clip;
        ALenum format = 0;
        bool loop = false;
        bool active = false;   // follows a source
        bool running = false;  // buffers queued and started at a playhead
        bool seen = false;
        float gain = -1, pitch = -1;  // as last set on the AL source; -1 is unknown
        int spatial = -1;             // 0 flat, 1 positioned, -1 unknown
        Vector3 position{0, 0, 0};
    };

    ~State();
    bool MakeCurrent() const;
    bool Configure(std::string& error);
    Slot* SlotFor(std::uint64_t key);
    void Sync(Slot& s, const Voice& v);
    void Apply(Slot& s, const Voice& v);
    void Start(Slot& s, const Voice& v);
    void Refill(Slot& s);
    void Fill(Slot& s, ALuint buffer);
    void Halt(Slot& s);
    void Release(Slot& s);
    void CheckErrors();

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    bool isLoopback = false;
    bool hrtfOn = false;
    bool directChannels = false;
    bool canCheckConnection = false;
    bool lost = false;
    bool reportedSourceLimit = false;
    int reportedErrors = 0;
    int rate = 0;
    int outChannels = 0;
    std::uint64_t resyncs = 0;
    std::string description;
    std::vector<Slot> slots;
    std::vector<float> scratch;  // one buffer of converted frames
};

OpenALDevice::State::~State() {
    if (context) {
        MakeCurrent();
        for (Slot& s : slots) {
            alSourceStop(s.source);
            alSourcei(s.source, AL_BUFFER, 0);
            alDeleteSources(1, &s.source);
            alDeleteBuffers(kBufferCount, s.buffers);
        }
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
    }
    if (device) alcCloseDevice(device);
}

bool OpenALDevice::State::MakeCurrent() const {
    return alcGetCurrentContext() == context || alcMakeContextCurrent(context) == ALC_TRUE;
}

bool OpenALDevice::State::Configure(std::string& error) {
    if (!context || !MakeCurrent()) {
        error = "OpenAL Soft could not create a context on the device";
        return false;
    }
    if (!alIsExtensionPresent("AL_EXT_FLOAT32")) {
        error = "OpenAL Soft lacks float samples (AL_EXT_FLOAT32)";
        return false;
    }
    directChannels = alIsExtensionPresent("AL_SOFT_direct_channels");
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alListenerf(AL_GAIN, 1);
    ALCint value = 0;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &value);
    rate = value;
    if (alcIsExtensionPresent(device, "ALC_SOFT_HRTF")) {
        alcGetIntegerv(device, ALC_HRTF_SOFT, 1, &value);
        hrtfOn = value == ALC_TRUE;
    }
    canCheckConnection = !isLoopback && alcIsExtensionPresent(device, "ALC_EXT_disconnect");
    slots.reserve(64);
    scratch.assign(static_cast<std::size_t>(kBufferFrames) * 2, 0.0f);
    return true;
}

std::unique_ptr<OpenALDevice> OpenALDevice::OpenDefault() {
    auto state = std::make_unique<State>();
    state->device = alcOpenDevice(nullptr);
    if (!state->device) {
        Log::Warning("audio: no OpenAL output device could be opened");
        return nullptr;
    }
    ALCint attributes[3] = {0, 0, 0};
    bool offersHrtf = false;
    if (alcIsExtensionPresent(state->device, "ALC_SOFT_HRTF")) {
        ALCint count = 0;
        alcGetIntegerv(state->device, ALC_NUM_HRTF_SPECIFIERS_SOFT, 1, &count);
        offersHrtf = count > 0;
    }
    if (offersHrtf) {
        attributes[0] = ALC_HRTF_SOFT;
        attributes[1] = ALC_TRUE;
    }
    state->context = alcCreateContext(state->device, attributes);
    std::string error;
    if (!state->Configure(error)) {
        Log::Warning("audio: ", error);
        return nullptr;
    }
    const ALCchar* name = alcIsExtensionPresent(state->device, "ALC_ENUMERATE_ALL_EXT")
                              ? alcGetString(state->device, ALC_ALL_DEVICES_SPECIFIER)
                              : alcGetString(state->device, ALC_DEVICE_SPECIFIER);
    std::string hrtf;
    if (!offersHrtf) {
        hrtf = "HRTF off (the device offers none)";
    } else {
        ALCint status = ALC_HRTF_DISABLED_SOFT;
        alcGetIntegerv(state->device, ALC_HRTF_STATUS_SOFT, 1, &status);
        const ALCchar* set = state->hrtfOn ? alcGetString(state->device, ALC_HRTF_SPECIFIER_SOFT) : nullptr;
        hrtf = std::string(state->hrtfOn ? "HRTF on (" : "HRTF off (") + (set ? set : "") + (set ? ", " : "") +
               HrtfStatusText(status) + ")";
    }
    state->description = "OpenAL Soft, '" + std::string(name ? name : "?") + "', " + std::to_string(state->rate) +
                         " Hz, " + hrtf;
    return std::unique_ptr<OpenALDevice>(new OpenALDevice(std::move(state)));
}

std::unique_ptr<OpenALDevice> OpenALDevice::CreateLoopback(int sampleRate, int channels, std::string* error) {
    auto fail = [&](std::string why) -> std::unique_ptr<OpenALDevice> {
        Log::Warning("audio: ", why);
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (channels != 1 && channels != 2) return fail("a loopback device renders 1 or 2 channels, not " +
                                                    std::to_string(channels));
    if (sampleRate <= 0) return fail("a loopback device needs a sample rate above 0, not " +
                                     std::to_string(sampleRate));
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
        return fail("OpenAL Soft offers no loopback rendering (ALC_SOFT_loopback)");
    auto open = AlcFunction<LPALCLOOPBACKOPENDEVICESOFT>(nullptr, "alcLoopbackOpenDeviceSOFT");
    auto supported = AlcFunction<LPALCISRENDERFORMATSUPPORTEDSOFT>(nullptr, "alcIsRenderFormatSupportedSOFT");
    auto render = AlcFunction<LPALCRENDERSAMPLESSOFT>(nullptr, "alcRenderSamplesSOFT");
    if (!open || !supported || !render) return fail("OpenAL Soft's loopback functions are missing");

    auto state = std::make_unique<State>();
    state->isLoopback = true;
    state->renderSamples = render;
    state->outChannels = channels;
    state->device = open(nullptr);
    if (!state->device) return fail("OpenAL Soft could not open a loopback device");
    ALCenum layout = channels == 1 ? ALC_MONO_SOFT : ALC_STEREO_SOFT;
    if (!supported(state->device, sampleRate, layout, ALC_FLOAT_SOFT))
        return fail("OpenAL Soft cannot render " + std::to_string(channels) + " float channels at " +
                    std::to_string(sampleRate) + " Hz");
    // Plain stereo panning and no limiter, so what a test measures is the mix itself.
    ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, layout, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                           ALC_FREQUENCY, sampleRate, ALC_HRTF_SOFT, ALC_FALSE, ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE,
                           0};
    state->context = alcCreateContext(state->device, attributes);
    std::string why;
    if (!state->Configure(why)) return fail(why);
    state->description = "OpenAL Soft loopback, " + std::to_string(state->rate) + " Hz, " +
                         std::to_string(channels) + (channels == 1 ? " channel" : " channels");
    return std::unique_ptr<OpenALDevice>(new OpenALDevice(std::move(state)));
}

OpenALDevice::OpenALDevice(std::unique_ptr<State> state) : state_(std::move(state)) {}

OpenALDevice::~OpenALDevice() = default;

std::string_view OpenALDevice::description() const { return state_->description; }
bool OpenALDevice::loopback() const { return state_->isLoopback; }
bool OpenALDevice::hrtf() const { return state_->hrtfOn; }
int OpenALDevice::sampleRate() const { return state_->rate; }
int OpenALDevice::channels() const { return state_->outChannels; }
std::uint64_t OpenALDevice::resyncCount() const { return state_->resyncs; }

int OpenALDevice::activeVoices() const {
    return static_cast<int>(std::count_if(state_->slots.begin(), state_->slots.end(),
                                          [](const State::Slot& s) { return s.active; }));
}

void OpenALDevice::RenderSamples(float* out, int frames) {
    if (frames <= 0) return;
    if (!state_->isLoopback) {
        Log::Error("OpenALDevice::RenderSamples: only a loopback device renders on demand");
        std::fill(out, out + static_cast<std::size_t>(frames) * std::max(1, state_->outChannels), 0.0f);
        return;
    }
    state_->MakeCurrent();
    state_->renderSamples(state_->device, out, frames);
}

void OpenALDevice::Submit(const Listener& listener, std::span<const Voice> voices) {
    State& st = *state_;
    if (st.lost || !st.MakeCurrent()) return;
    if (st.canCheckConnection) {
        ALCint connected = ALC_TRUE;
        alcGetIntegerv(st.device, ALC_CONNECTED, 1, &connected);
        if (!connected) {
            st.lost = true;
            Log::Error("audio: the output device was disconnected; the game goes on without sound");
            for (State::Slot& s : st.slots)
                if (s.active) st.Release(s);
            return;
        }
    }

    ALfloat position[3];
    ToAL(listener.position, position);
    ALfloat orientation[6];
    ToAL(listener.rotation * Vector3(0, 0, 1), orientation);
    ToAL(listener.rotation * Vector3(0, 1, 0), orientation + 3);
    alListenerfv(AL_POSITION, position);
    alListenerfv(AL_ORIENTATION, orientation);

    for (State::Slot& s : st.slots) s.seen = false;
    for (const Voice& v : voices) {
        if (!v.clip || v.clip->frames() == 0) continue;
        State::Slot* s = st.SlotFor(v.key);
        if (!s) continue;
        s->seen = true;
        st.Sync(*s, v);
    }
    for (State::Slot& s : st.slots)
        if (s.active && !s.seen) st.Release(s);
    st.CheckErrors();
}

OpenALDevice::State::Slot* OpenALDevice::State::SlotFor(std::uint64_t key) {
    Slot* free = nullptr;
    for (Slot& s : slots) {
        if (s.active && s.key == key) return &s;
        if (!s.active && !free) free = &s;
    }
    if (!free) {
        Slot fresh;
        alGetError();
        alGenSources(1, &fresh.source);
        if (alGetError() != AL_NO_ERROR) {
            if (!reportedSourceLimit)
                Log::Warning("audio: OpenAL gives no more than ", slots.size(),
                             " sources; further sounds stay silent");
            reportedSourceLimit = true;
            return nullptr;
        }
        alGenBuffers(kBufferCount, fresh.buffers);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteSources(1, &fresh.source);
            if (!reportedSourceLimit) Log::Warning("audio: OpenAL could not make more buffers");
            reportedSourceLimit = true;
            return nullptr;
        }
        alSourcei(fresh.source, AL_LOOPING, AL_FALSE);
        alSourcef(fresh.source, AL_REFERENCE_DISTANCE, kReferenceDistance);
        alSourcef(fresh.source, AL_MAX_DISTANCE, kMaxDistance);
        free = &slots.emplace_back(fresh);
    }
    free->active = true;
    free->key = key;
    return free;
}

void OpenALDevice::State::Sync(Slot& s, const Voice& v) {
    ALenum format = !v.spatial && v.clip->channels() >= 2 ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32;
    if (s.clip != v.clip || s.format != format || s.loop != v.loop) {
        Halt(s);
        s.clip = v.clip;
        s.format = format;
        s.loop = v.loop;
    }
    Apply(s, v);

    ALint state = AL_INITIAL;
    alGetSourcei(s.source, AL_SOURCE_STATE, &state);
    if (v.paused || v.pitch < kMinPitch) {
        if (state == AL_PLAYING) alSourcePause(s.source);
        return;
    }
    if (!s.running) {
        Start(s, v);
        return;
    }
    if (state == AL_STOPPED || s.queued == 0) {  // the queue ran dry
        ++resyncs;
        Start(s, v);
        return;
    }

    const auto frames = static_cast<std::int64_t>(s.clip->frames());
    ALint offset = 0;
    alGetSourcei(s.source, AL_SAMPLE_OFFSET, &offset);
    std::int64_t heard = s.starts[s.head] + offset;
    std::int64_t target = std::llround(v.time * s.clip->frequency());
    std::int64_t drift;
    if (s.loop) {
        drift = ((target - heard) % frames + frames) % frames;
        if (drift > frames / 2) drift -= frames;
    } else {
        drift = target - heard;
    }
    if (static_cast<double>(std::llabs(drift)) > kResyncSeconds * s.clip->frequency()) {
        ++resyncs;
        Start(s, v);
        return;
    }
    Refill(s);
    if (state != AL_PLAYING) alSourcePlay(s.source);
}

void OpenALDevice::State::Apply(Slot& s, const Voice& v) {
    if (s.gain != v.gain) {
        alSourcef(s.source, AL_GAIN, v.gain);
        s.gain = v.gain;
    }
    float pitch = std::max(kMinPitch, v.pitch);
    if (s.pitch != pitch) {
        alSourcef(s.source, AL_PITCH, pitch);
        s.pitch = pitch;
    }
    int spatial = v.spatial ? 1 : 0;
    if (s.spatial != spatial) {
        alSourcei(s.source, AL_SOURCE_RELATIVE, v.spatial ? AL_FALSE : AL_TRUE);
        alSourcef(s.source, AL_ROLLOFF_FACTOR, v.spatial ? 1.0f : 0.0f);
        // Flat sounds (music) keep their own stereo image instead of being placed as two virtual speakers.
        if (directChannels) alSourcei(s.source, AL_DIRECT_CHANNELS_SOFT, v.spatial ? AL_FALSE : AL_TRUE);
        if (!v.spatial) alSource3f(s.source, AL_POSITION, 0, 0, 0);
        s.spatial = spatial;
    }
    if (v.spatial && s.position != v.position) {
        ALfloat p[3];
        ToAL(v.position, p);
        alSourcefv(s.source, AL_POSITION, p);
        s.position = v.position;
    }
}

void OpenALDevice::State::Start(Slot& s, const Voice& v) {
    alSourceStop(s.source);
    alSourcei(s.source, AL_BUFFER, 0);
    const auto frames = static_cast<std::int64_t>(s.clip->frames());
    std::int64_t start = std::llround(v.time * s.clip->frequency());
    start = s.loop ? (start % frames + frames) % frames : std::clamp<std::int64_t>(start, 0, frames);
    s.head = 0;
    s.queued = 0;
    s.cursor = start;
    for (ALuint b : s.buffers) Fill(s, b);
    alSourceQueueBuffers(s.source, kBufferCount, s.buffers);
    alSourcePlay(s.source);
    s.running = true;
}

void OpenALDevice::State::Refill(Slot& s) {
    ALint processed = 0;
    alGetSourcei(s.source, AL_BUFFERS_PROCESSED, &processed);
    processed = std::min(processed, static_cast<ALint>(s.queued));
    if (processed <= 0) return;
    ALuint done[kBufferCount];
    alSourceUnqueueBuffers(s.source, processed, done);
    s.head = (s.head + processed) % kBufferCount;
    s.queued -= processed;
    for (int i = 0; i < processed; ++i) Fill(s, done[i]);
    alSourceQueueBuffers(s.source, processed, done);
}

void OpenALDevice::State::Fill(Slot& s, ALuint buffer) {
    const AudioClip& clip = *s.clip;
    const float* in = clip.samples().data();
    const auto frames = static_cast<std::int64_t>(clip.frames());
    const int inChannels = clip.channels();
    const int outChannels = s.format == AL_FORMAT_STEREO_FLOAT32 ? 2 : 1;
    float* out = scratch.data();
    std::int64_t at = s.cursor;
    for (int i = 0; i < kBufferFrames; ++i, ++at, out += outChannels) {
        std::int64_t frame = s.loop ? at % frames : at;
        if (frame >= frames) {  // past the end of a clip that does not loop: silence
            out[0] = 0;
            if (outChannels == 2) out[1] = 0;
            continue;
        }
        const float* f = in + frame * inChannels;
        if (outChannels == 2) {
            out[0] = f[0];
            out[1] = f[1];
        } else if (inChannels == 1) {
            out[0] = f[0];
        } else {
            float sum = 0;
            for (int c = 0; c < inChannels; ++c) sum += f[c];
            out[0] = sum / static_cast<float>(inChannels);
        }
    }
    alBufferData(buffer, s.format, scratch.data(),
                 static_cast<ALsizei>(kBufferFrames * outChannels * sizeof(float)), clip.frequency());
    s.starts[(s.head + s.queued) % kBufferCount] = s.cursor;
    ++s.queued;
    s.cursor += kBufferFrames;
}

void OpenALDevice::State::Halt(Slot& s) {
    alSourceStop(s.source);
    alSourcei(s.source, AL_BUFFER, 0);
    s.head = 0;
    s.queued = 0;
    s.running = false;
}

void OpenALDevice::State::Release(Slot& s) {
    Halt(s);
    s.clip.reset();
    s.format = 0;
    s.active = false;
    s.key = 0;
}

void OpenALDevice::State::CheckErrors() {
    ALenum e = alGetError();
    if (e != AL_NO_ERROR && reportedErrors < 8) {
        ++reportedErrors;
        char code[16];
        std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(e));
        Log::Error("audio: OpenAL error ", code, " while following the sources");
    }
}

}  // namespace platform
