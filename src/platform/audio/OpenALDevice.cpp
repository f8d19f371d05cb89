/*
 * Plays the engine's voices through OpenAL Soft, on the default output or into memory through a
 * loopback device. Submit updates the listener and reverb, finds each voice's AL source slot by
 * its key, and lets Sync keep that slot's queue of short buffers at the voice's playhead; slots
 * whose voice is gone are stopped and reused later. The engine's playhead leads: a source that
 * drifts too far from it, or runs dry, is restarted there. Slots remember the values last set, so
 * mostly changes reach OpenAL. Without EFX, sound goes on with neither low-pass nor reverb.
 */
#include "platform/audio/OpenALDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx-presets.h>
#include <AL/efx.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <type_traits>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"

namespace platform {

namespace {

// Looks up an ALC extension function and casts it to its type. The device may be null for
// functions needed before one is open; a missing function gives null, which the caller tests.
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

// OpenAL Soft's low-pass is a high shelf whose gain is given at 5 kHz: give it what a first-order low-pass with
// this cutoff lets through there.
float ShelfGainFor(float cutoffHz) {
    // A first-order low-pass passes 1 / sqrt(1 + (f / cutoff)^2) at frequency f. At 5 kHz a cutoff
    // of 5000 gives 0.707 and one of 1000 gives 1 / sqrt(26) = 0.196. The cutoff must be above 0,
    // which ApplyFilters sees to.
    float r = 5000.0f / cutoffHz;
    return 1.0f / std::sqrt(1.0f + r * r);
}

// Off shares the generic values only to complete the switch, since ApplyReverb does not load a
// preset for it. There is no default label, so a compiler that checks enum switches can point out
// a new preset.
EFXEAXREVERBPROPERTIES PresetProperties(AudioReverbPreset preset) {
    switch (preset) {
        case AudioReverbPreset::PaddedCell: return EFX_REVERB_PRESET_PADDEDCELL;
        case AudioReverbPreset::Room: return EFX_REVERB_PRESET_ROOM;
        case AudioReverbPreset::Bathroom: return EFX_REVERB_PRESET_BATHROOM;
        case AudioReverbPreset::Livingroom: return EFX_REVERB_PRESET_LIVINGROOM;
        case AudioReverbPreset::Stoneroom: return EFX_REVERB_PRESET_STONEROOM;
        case AudioReverbPreset::Auditorium: return EFX_REVERB_PRESET_AUDITORIUM;
        case AudioReverbPreset::Concerthall: return EFX_REVERB_PRESET_CONCERTHALL;
        case AudioReverbPreset::Cave: return EFX_REVERB_PRESET_CAVE;
        case AudioReverbPreset::Arena: return EFX_REVERB_PRESET_ARENA;
        case AudioReverbPreset::Hangar: return EFX_REVERB_PRESET_HANGAR;
        case AudioReverbPreset::CarpetedHallway: return EFX_REVERB_PRESET_CARPETEDHALLWAY;
        case AudioReverbPreset::Hallway: return EFX_REVERB_PRESET_HALLWAY;
        case AudioReverbPreset::StoneCorridor: return EFX_REVERB_PRESET_STONECORRIDOR;
        case AudioReverbPreset::Alley: return EFX_REVERB_PRESET_ALLEY;
        case AudioReverbPreset::Forest: return EFX_REVERB_PRESET_FOREST;
        case AudioReverbPreset::City: return EFX_REVERB_PRESET_CITY;
        case AudioReverbPreset::Mountains: return EFX_REVERB_PRESET_MOUNTAINS;
        case AudioReverbPreset::Quarry: return EFX_REVERB_PRESET_QUARRY;
        case AudioReverbPreset::Plain: return EFX_REVERB_PRESET_PLAIN;
        case AudioReverbPreset::ParkingLot: return EFX_REVERB_PRESET_PARKINGLOT;
        case AudioReverbPreset::SewerPipe: return EFX_REVERB_PRESET_SEWERPIPE;
        case AudioReverbPreset::Underwater: return EFX_REVERB_PRESET_UNDERWATER;
        case AudioReverbPreset::Drugged: return EFX_REVERB_PRESET_DRUGGED;
        case AudioReverbPreset::Dizzy: return EFX_REVERB_PRESET_DIZZY;
        case AudioReverbPreset::Psychotic: return EFX_REVERB_PRESET_PSYCHOTIC;
        case AudioReverbPreset::Off:
        case AudioReverbPreset::Generic: break;
    }
    return EFX_REVERB_PRESET_GENERIC;
}

}  // namespace

// Owns the AL device, its context and the objects made in it. Both openers fill one step by step
// and destroy it by returning early, so the destructor copes with a missing context or device.
struct OpenALDevice::State {
    // One AL source following one engine source. Positions are stream frames: clip frames counted on across loop
    // wraps, so the queue is one increasing run.
    struct Slot {
        ALuint source = 0;
        ALuint buffers[kBufferCount] = {};
        std::int64_t starts[kBufferCount] = {};  // stream frame at the start of each queued buffer, ring from `head`
        int head = 0;
        // The next buffer's start is recorded at (head + queued) % kBufferCount.
        int queued = 0;
        std::int64_t cursor = 0;  // stream frame of the next frame to queue
        std::uint64_t key = 0;
        // Shared ownership keeps the samples alive while the slot follows them, as Fill reads them
        // again at each refill.
        std::shared_ptr<const AudioClip> clip;
        ALenum format = 0;
        bool loop = false;
        bool active = false;   // follows a source
        bool running = false;  // buffers queued and started at a playhead
        // Set by Submit for each voice it follows; an active slot still false after that loop has
        // lost its voice.
        bool seen = false;
        float gain = -1, pitch = -1;  // as last set on the AL source; -1 is unknown
        float lowPassHz = -1;         // of the direct and send filters; -1 unknown
        float send = -1;              // gain into the reverb; 0 disconnected, -1 unknown
        int spatial = -1;             // 0 flat, 1 positioned, -1 unknown
        Vector3 position{0, 0, 0};
    };

    ~State();
    bool MakeCurrent() const;
    bool Configure(std::string& error);
    Slot* SlotFor(std::uint64_t key);
    void Sync(Slot& s, const Voice& v);
    void Apply(Slot& s, const Voice& v);
    void ApplyFilters(Slot& s, const Voice& v);
    void ApplyReverb(const Listener& listener);
    void LoadEfx();
    void LoadPreset(AudioReverbPreset preset);
    void SetFilter(float gain, float cutoffHz);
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
    // Set once the output is disconnected; from then on Submit returns at once.
    bool lost = false;
    bool reportedSourceLimit = false;
    int reportedErrors = 0;
    int rate = 0;
    int outChannels = 0;
    // Counts restarts after drift or a dry queue, not a voice's first start.
    std::uint64_t resyncs = 0;
    std::string description;
    // Grows to the most voices followed at once and does not shrink. Growing may move the slots,
    // so a Slot pointer holds only until the next SlotFor.
    std::vector<Slot> slots;
    std::vector<float> scratch;  // one buffer of converted frames

    // EFX, when the device has it: one low-pass filter whose settings are copied into each source as it is
    // attached, and one reverb feeding an auxiliary slot that every voice sends into.
    bool efx = false;
    bool eaxReverb = false;  // the effect is the full EAX reverb rather than the standard one
    ALuint filter = 0, effect = 0, effectSlot = 0;
    AudioReverbPreset reverb = AudioReverbPreset::Off;  // loaded into the slot; Off: the slot is empty
    float reverbWet = -1;                               // the slot's gain as last set; -1 unknown
    // Extension functions looked up at run time by LoadEfx; all of them are set when efx is true.
    LPALGENFILTERS alGenFilters = nullptr;
    LPALDELETEFILTERS alDeleteFilters = nullptr;
    LPALFILTERI alFilteri = nullptr;
    LPALFILTERF alFilterf = nullptr;
    LPALGENEFFECTS alGenEffects = nullptr;
    LPALDELETEEFFECTS alDeleteEffects = nullptr;
    LPALEFFECTI alEffecti = nullptr;
    LPALEFFECTF alEffectf = nullptr;
    LPALEFFECTFV alEffectfv = nullptr;
    LPALGENAUXILIARYEFFECTSLOTS alGenAuxiliaryEffectSlots = nullptr;
    LPALDELETEAUXILIARYEFFECTSLOTS alDeleteAuxiliaryEffectSlots = nullptr;
    LPALAUXILIARYEFFECTSLOTI alAuxiliaryEffectSloti = nullptr;
    LPALAUXILIARYEFFECTSLOTF alAuxiliaryEffectSlotf = nullptr;
};

// Order matters: a buffer cannot be deleted while a source holds it, nor an effect slot while a
// source sends into it, so sources are stopped, emptied and deleted first. The context must go
// before its device.
OpenALDevice::State::~State() {
    if (context) {
        MakeCurrent();
        for (Slot& s : slots) {
            alSourceStop(s.source);
            alSourcei(s.source, AL_BUFFER, 0);
            alDeleteSources(1, &s.source);
            alDeleteBuffers(kBufferCount, s.buffers);
        }
        if (efx) {
            alDeleteAuxiliaryEffectSlots(1, &effectSlot);
            alDeleteEffects(1, &effect);
            alDeleteFilters(1, &filter);
        }
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
    }
    if (device) alcCloseDevice(device);
}

// The current context is shared by the whole process, and another device may have set its own, so
// each entry point that touches AL objects calls this first. It skips the switch when the context
// is already current.
bool OpenALDevice::State::MakeCurrent() const {
    return alcGetCurrentContext() == context || alcMakeContextCurrent(context) == ALC_TRUE;
}

// The setup shared by both openers, run right after the context is created; a null context ends up
// here as an error. Missing float samples are fatal because Fill uploads floats, while missing EFX
// is not.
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
    // With a reference distance of 1 and a rolloff of 1 this gives a gain of 1 / distance: 0.5 at
    // 2 m and 0.1 at 10 m. Clamping stops it from rising nearer than 1 m.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alListenerf(AL_GAIN, 1);
    ALCint value = 0;
    // Asks for the rate the device really runs at, which may differ from the one requested.
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &value);
    rate = value;
    if (alcIsExtensionPresent(device, "ALC_SOFT_HRTF")) {
        // The request for HRTF may have been denied, so the result is read back.
        alcGetIntegerv(device, ALC_HRTF_SOFT, 1, &value);
        hrtfOn = value == ALC_TRUE;
    }
    canCheckConnection = !isLoopback && alcIsExtensionPresent(device, "ALC_EXT_disconnect");
    slots.reserve(64);
    // Room for two channels, the most that Fill writes.
    scratch.assign(static_cast<std::size_t>(kBufferFrames) * 2, 0.0f);
    if (alcIsExtensionPresent(device, "ALC_EXT_EFX")) LoadEfx();
    return true;
}

// Sets efx only when the functions, the filter, the effect and the slot are all there. The
// destructor deletes them only if efx is set, so each early return deletes what it has made so
// far.
void OpenALDevice::State::LoadEfx() {
    auto get = [](auto& f, const char* name) {
        f = reinterpret_cast<std::remove_reference_t<decltype(f)>>(alGetProcAddress(name));
        return f != nullptr;
    };
    bool all = get(alGenFilters, "alGenFilters") && get(alDeleteFilters, "alDeleteFilters") &&
               get(alFilteri, "alFilteri") && get(alFilterf, "alFilterf") && get(alGenEffects, "alGenEffects") &&
               get(alDeleteEffects, "alDeleteEffects") && get(alEffecti, "alEffecti") &&
               get(alEffectf, "alEffectf") && get(alEffectfv, "alEffectfv") &&
               get(alGenAuxiliaryEffectSlots, "alGenAuxiliaryEffectSlots") &&
               get(alDeleteAuxiliaryEffectSlots, "alDeleteAuxiliaryEffectSlots") &&
               get(alAuxiliaryEffectSloti, "alAuxiliaryEffectSloti") &&
               get(alAuxiliaryEffectSlotf, "alAuxiliaryEffectSlotf");
    if (!all) {
        Log::Warning("audio: OpenAL Soft names EFX but lacks its functions; no muffle or reverb");
        return;
    }
    // OpenAL keeps the first error until it is read, so an old one is cleared here; otherwise it
    // would be blamed on the next call.
    alGetError();
    alGenFilters(1, &filter);
    if (alGetError() != AL_NO_ERROR) return;
    alFilteri(filter, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
    alGenEffects(1, &effect);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteFilters(1, &filter);
        return;
    }
    // Tries the full EAX reverb and falls back to the standard one if the type is refused. Reading
    // the error also clears it for the slot's check below.
    alEffecti(effect, AL_EFFECT_TYPE, AL_EFFECT_EAXREVERB);
    eaxReverb = alGetError() == AL_NO_ERROR;
    if (!eaxReverb) alEffecti(effect, AL_EFFECT_TYPE, AL_EFFECT_REVERB);
    alGenAuxiliaryEffectSlots(1, &effectSlot);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteEffects(1, &effect);
        alDeleteFilters(1, &filter);
        Log::Warning("audio: OpenAL Soft gives no auxiliary effect slot; no reverb or muffle");
        return;
    }
    efx = true;
}

// Writes the preset into the effect object only; what is heard changes when ApplyReverb attaches
// the effect to the slot again. The standard reverb has no low-frequency, panning, echo,
// modulation or reference-frequency settings, so its branch leaves those out.
void OpenALDevice::State::LoadPreset(AudioReverbPreset preset) {
    EFXEAXREVERBPROPERTIES p = PresetProperties(preset);
    if (eaxReverb) {
        alEffectf(effect, AL_EAXREVERB_DENSITY, p.flDensity);
        alEffectf(effect, AL_EAXREVERB_DIFFUSION, p.flDiffusion);
        alEffectf(effect, AL_EAXREVERB_GAIN, p.flGain);
        alEffectf(effect, AL_EAXREVERB_GAINHF, p.flGainHF);
        alEffectf(effect, AL_EAXREVERB_GAINLF, p.flGainLF);
        alEffectf(effect, AL_EAXREVERB_DECAY_TIME, p.flDecayTime);
        alEffectf(effect, AL_EAXREVERB_DECAY_HFRATIO, p.flDecayHFRatio);
        alEffectf(effect, AL_EAXREVERB_DECAY_LFRATIO, p.flDecayLFRatio);
        alEffectf(effect, AL_EAXREVERB_REFLECTIONS_GAIN, p.flReflectionsGain);
        alEffectf(effect, AL_EAXREVERB_REFLECTIONS_DELAY, p.flReflectionsDelay);
        alEffectfv(effect, AL_EAXREVERB_REFLECTIONS_PAN, p.flReflectionsPan);
        alEffectf(effect, AL_EAXREVERB_LATE_REVERB_GAIN, p.flLateReverbGain);
        alEffectf(effect, AL_EAXREVERB_LATE_REVERB_DELAY, p.flLateReverbDelay);
        alEffectfv(effect, AL_EAXREVERB_LATE_REVERB_PAN, p.flLateReverbPan);
        alEffectf(effect, AL_EAXREVERB_ECHO_TIME, p.flEchoTime);
        alEffectf(effect, AL_EAXREVERB_ECHO_DEPTH, p.flEchoDepth);
        alEffectf(effect, AL_EAXREVERB_MODULATION_TIME, p.flModulationTime);
        alEffectf(effect, AL_EAXREVERB_MODULATION_DEPTH, p.flModulationDepth);
        alEffectf(effect, AL_EAXREVERB_AIR_ABSORPTION_GAINHF, p.flAirAbsorptionGainHF);
        alEffectf(effect, AL_EAXREVERB_HFREFERENCE, p.flHFReference);
        alEffectf(effect, AL_EAXREVERB_LFREFERENCE, p.flLFReference);
        alEffectf(effect, AL_EAXREVERB_ROOM_ROLLOFF_FACTOR, p.flRoomRolloffFactor);
        alEffecti(effect, AL_EAXREVERB_DECAY_HFLIMIT, p.iDecayHFLimit);
    } else {
        alEffectf(effect, AL_REVERB_DENSITY, p.flDensity);
        alEffectf(effect, AL_REVERB_DIFFUSION, p.flDiffusion);
        alEffectf(effect, AL_REVERB_GAIN, p.flGain);
        alEffectf(effect, AL_REVERB_GAINHF, p.flGainHF);
        alEffectf(effect, AL_REVERB_DECAY_TIME, p.flDecayTime);
        alEffectf(effect, AL_REVERB_DECAY_HFRATIO, p.flDecayHFRatio);
        alEffectf(effect, AL_REVERB_REFLECTIONS_GAIN, p.flReflectionsGain);
        alEffectf(effect, AL_REVERB_REFLECTIONS_DELAY, p.flReflectionsDelay);
        alEffectf(effect, AL_REVERB_LATE_REVERB_GAIN, p.flLateReverbGain);
        alEffectf(effect, AL_REVERB_LATE_REVERB_DELAY, p.flLateReverbDelay);
        alEffectf(effect, AL_REVERB_AIR_ABSORPTION_GAINHF, p.flAirAbsorptionGainHF);
        alEffectf(effect, AL_REVERB_ROOM_ROLLOFF_FACTOR, p.flRoomRolloffFactor);
        alEffecti(effect, AL_REVERB_DECAY_HFLIMIT, p.iDecayHFLimit);
    }
}

// Runs before the voices are synced, because ApplyFilters reads `reverb` to decide whether they
// send. A wet level of 0 or less counts as Off: going from Cave at 0.3 to 0 detaches the effect
// and sets the slot's gain to 0, and going back loads the preset anew.
void OpenALDevice::State::ApplyReverb(const Listener& listener) {
    AudioReverbPreset want = listener.reverbWet > 0 ? listener.reverb : AudioReverbPreset::Off;
    if (want != reverb) {
        // The slot copies the effect when it is attached, so a new preset is loaded, then attached again.
        if (want != AudioReverbPreset::Off) LoadPreset(want);
        alAuxiliaryEffectSloti(effectSlot, AL_EFFECTSLOT_EFFECT,
                               want == AudioReverbPreset::Off ? AL_EFFECT_NULL : static_cast<ALint>(effect));
        reverb = want;
    }
    float wet = want == AudioReverbPreset::Off ? 0.0f : std::min(1.0f, listener.reverbWet);
    if (wet != reverbWet) {
        alAuxiliaryEffectSlotf(effectSlot, AL_EFFECTSLOT_GAIN, wet);
        reverbWet = wet;
    }
}

// Changes only the shared filter object, so sources already using it keep their copies. The gain
// acts on all frequencies, GAINHF on the high ones; at kNoLowPassHz or above GAINHF is 1 and cuts
// nothing.
void OpenALDevice::State::SetFilter(float gain, float cutoffHz) {
    alFilterf(filter, AL_LOWPASS_GAIN, gain);
    alFilterf(filter, AL_LOWPASS_GAINHF, cutoffHz >= AudioMixer::kNoLowPassHz ? 1.0f : ShelfGainFor(cutoffHz));
}

void OpenALDevice::State::ApplyFilters(Slot& s, const Voice& v) {
    // Zero or less means no low-pass. Capping at kNoLowPassHz makes every open cutoff compare
    // equal, so moving between two of them sets nothing.
    float cutoff = v.lowPassHz > 0 ? std::min(v.lowPassHz, AudioMixer::kNoLowPassHz) : AudioMixer::kNoLowPassHz;
    float send = reverb == AudioReverbPreset::Off ? 0.0f : std::clamp(v.reverbSend, 0.0f, 1.0f);
    bool cutoffChanged = s.lowPassHz != cutoff;
    // A source copies a filter's settings when it is attached: set the shared filter, then attach it.
    if (cutoffChanged) {
        if (cutoff >= AudioMixer::kNoLowPassHz) {
            alSourcei(s.source, AL_DIRECT_FILTER, AL_FILTER_NULL);
        } else {
            SetFilter(1, cutoff);
            alSourcei(s.source, AL_DIRECT_FILTER, static_cast<ALint>(filter));
        }
        s.lowPassHz = cutoff;
    }
    // The send's filter carries both the send gain and the cutoff, so a new cutoff must be
    // attached here even when the send is unchanged. For a cutoff of 1000 Hz and a send of 0.5,
    // the direct path gets gains 1 and 0.196, the send 0.5 and 0.196.
    if (cutoffChanged || s.send != send) {
        if (send <= 0) {
            alSource3i(s.source, AL_AUXILIARY_SEND_FILTER, AL_EFFECTSLOT_NULL, 0, AL_FILTER_NULL);
        } else {
            SetFilter(send, cutoff);
            alSource3i(s.source, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(effectSlot), 0,
                       static_cast<ALint>(filter));
        }
        s.send = send;
    }
}

// Opens the system's default output, asking for HRTF when the device lists any. Returns null after
// a warning if the device or its context cannot be had; State's destructor then closes whatever
// was opened.
std::unique_ptr<OpenALDevice> OpenALDevice::OpenDefault() {
    auto state = std::make_unique<State>();
    state->device = alcOpenDevice(nullptr);
    if (!state->device) {
        Log::Warning("audio: no OpenAL output device could be opened");
        return nullptr;
    }
    // The list ends at the first 0, so as it stands it is empty. The HRTF pair fills the first two
    // places and the third still ends it.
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
        // The name is asked for only while HRTF is on. The text then reads "HRTF on (name,
        // enabled)", or "HRTF off (disabled)" without a name.
        const ALCchar* set = state->hrtfOn ? alcGetString(state->device, ALC_HRTF_SPECIFIER_SOFT) : nullptr;
        hrtf = std::string(state->hrtfOn ? "HRTF on (" : "HRTF off (") + (set ? set : "") + (set ? ", " : "") +
               HrtfStatusText(status) + ")";
    }
    state->description = "OpenAL Soft, '" + std::string(name ? name : "?") + "', " + std::to_string(state->rate) +
                         " Hz, " + hrtf + (state->efx ? ", EFX" : ", no EFX");
    return std::unique_ptr<OpenALDevice>(new OpenALDevice(std::move(state)));
}

// Opens a device that renders into the caller's memory and plays nothing by itself. The arguments
// and extension are checked before a device is opened, and the format before the context is
// created from it. Any failure is logged, copied to `error` if given, and returns null.
std::unique_ptr<OpenALDevice> OpenALDevice::CreateLoopback(int sampleRate, int channels, std::string* error) {
    auto fail = [&](std::string why) -> std::unique_ptr<OpenALDevice> {
        Log::Warning("audio: ", why);
        // Comes after the log line, since the move empties the text.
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
    // Set only here, so channels() reads 0 on a device that plays to an output.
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
                         std::to_string(channels) + (channels == 1 ? " channel" : " channels") +
                         (state->efx ? ", EFX" : ", no EFX");
    return std::unique_ptr<OpenALDevice>(new OpenALDevice(std::move(state)));
}

OpenALDevice::OpenALDevice(std::unique_ptr<State> state) : state_(std::move(state)) {}

OpenALDevice::~OpenALDevice() = default;

std::string_view OpenALDevice::description() const { return state_->description; }
bool OpenALDevice::loopback() const { return state_->isLoopback; }
bool OpenALDevice::hrtf() const { return state_->hrtfOn; }
bool OpenALDevice::efx() const { return state_->efx; }
int OpenALDevice::sampleRate() const { return state_->rate; }
int OpenALDevice::channels() const { return state_->outChannels; }
std::uint64_t OpenALDevice::resyncCount() const { return state_->resyncs; }

// Counts slots that follow a voice, paused ones included.
int OpenALDevice::activeVoices() const {
    return static_cast<int>(std::count_if(state_->slots.begin(), state_->slots.end(),
                                          [](const State::Slot& s) { return s.active; }));
}

// `out` must hold frames * channels() floats. On a loopback device mixing moves forward only
// through this call: 480 frames at 48 kHz advance the sources by 10 ms, so a caller alternates it
// with Submit.
void OpenALDevice::RenderSamples(float* out, int frames) {
    if (frames <= 0) return;
    if (!state_->isLoopback) {
        Log::Error("OpenALDevice::RenderSamples: only a loopback device renders on demand");
        // Writes silence so the caller does not read uninitialised samples; a playing device has
        // outChannels 0, hence the minimum of one.
        std::fill(out, out + static_cast<std::size_t>(frames) * std::max(1, state_->outChannels), 0.0f);
        return;
    }
    state_->MakeCurrent();
    state_->renderSamples(state_->device, out, frames);
}

// Takes the complete set of voices for this frame: one that is left out is stopped. Does nothing
// once the output has been lost.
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
    // OpenAL wants the forward vector, then the up vector, in six floats. An unrotated listener
    // faces (0, 0, 1) in the engine, which ToAL turns into (0, 0, -1).
    ALfloat orientation[6];
    ToAL(listener.rotation * Vector3(0, 0, 1), orientation);
    ToAL(listener.rotation * Vector3(0, 1, 0), orientation + 3);
    alListenerfv(AL_POSITION, position);
    alListenerfv(AL_ORIENTATION, orientation);
    if (st.efx) st.ApplyReverb(listener);

    for (State::Slot& s : st.slots) s.seen = false;
    for (const Voice& v : voices) {
        // An empty clip would make Sync and Start divide by a length of zero. Its slot, if it had
        // one, stays unseen and is released below.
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

// Looks through all slots for the key before taking a free one, because the voice's own slot may
// lie behind a free one. If none is free it makes a source with its buffers; null means OpenAL
// gave no more, which is logged once.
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
        // AL's own looping would repeat the queued buffers, not the clip; Fill does the looping by
        // wrapping its read position.
        alSourcei(fresh.source, AL_LOOPING, AL_FALSE);
        alSourcef(fresh.source, AL_REFERENCE_DISTANCE, kReferenceDistance);
        alSourcef(fresh.source, AL_MAX_DISTANCE, kMaxDistance);
        free = &slots.emplace_back(fresh);
    }
    free->active = true;
    free->key = key;
    return free;
}

// Brings one slot in line with its voice. Its settings are applied first, even while paused; then
// it is paused, started, restarted at the playhead or just topped up. A voice that begins paused
// gets no buffers until it is resumed.
void OpenALDevice::State::Sync(Slot& s, const Voice& v) {
    // OpenAL positions only mono buffers, so a spatial voice is mixed down to one channel by Fill.
    ALenum format = !v.spatial && v.clip->channels() >= 2 ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32;
    // The queued buffers hold the old clip's samples or wrapping, and one queue cannot mix
    // formats, so a change empties it. The slot then starts anew at the playhead.
    if (s.clip != v.clip || s.format != format || s.loop != v.loop) {
        Halt(s);
        s.clip = v.clip;
        s.format = format;
        s.loop = v.loop;
    }
    Apply(s, v);

    ALint state = AL_INITIAL;
    alGetSourcei(s.source, AL_SOURCE_STATE, &state);
    // A pitch below kMinPitch is treated as a pause, as Apply would otherwise play it at
    // kMinPitch. The queue stays, so resuming goes on from the same place.
    if (v.paused || v.pitch < kMinPitch) {
        if (state == AL_PLAYING) alSourcePause(s.source);
        return;
    }
    if (!s.running) {
        Start(s, v);
        return;
    }
    // Every queued buffer was played before this call could refill them, for instance after a long
    // frame. The end of a clip that does not loop does not lead here, since Fill goes on with
    // silence.
    if (state == AL_STOPPED || s.queued == 0) {  // the queue ran dry
        ++resyncs;
        Start(s, v);
        return;
    }

    const auto frames = static_cast<std::int64_t>(s.clip->frames());
    ALint offset = 0;
    // The offset counts from the oldest buffer still queued, played ones included, so it belongs
    // to starts[head]. It must be read before Refill moves the head: a start of 96000 and an
    // offset of 500 mean frame 96500 is heard.
    alGetSourcei(s.source, AL_SAMPLE_OFFSET, &offset);
    std::int64_t heard = s.starts[s.head] + offset;
    std::int64_t target = std::llround(v.time * s.clip->frequency());
    std::int64_t drift;
    if (s.loop) {
        // Takes the shorter way round the loop. In a clip of 1000 frames, target 10 and heard 1990
        // give 20, not -1980; target 990 and heard 1010 give 980, which is over half and becomes
        // -20.
        drift = ((target - heard) % frames + frames) % frames;
        if (drift > frames / 2) drift -= frames;
    } else {
        drift = target - heard;
    }
    // A small drift is left alone, since a restart may be audible and the output's clock need not
    // match the playhead exactly.
    if (static_cast<double>(std::llabs(drift)) > kResyncSeconds * s.clip->frequency()) {
        ++resyncs;
        Start(s, v);
        return;
    }
    Refill(s);
    // Resumes a source that an earlier call paused.
    if (state != AL_PLAYING) alSourcePlay(s.source);
}

// Sends only values that differ from those last set. The slot's -1 values match no real setting,
// so a fresh source gets them all.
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
        // A flat voice is placed relative to the listener, at the origin and without rolloff, so
        // neither distance nor the listener's movement changes it.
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
    if (efx) ApplyFilters(s, v);
}

// Discards whatever is queued and fills all buffers from the voice's playhead. Used for the first
// start and for each resync; the slot's clip, format and loop must be set already.
void OpenALDevice::State::Start(Slot& s, const Voice& v) {
    alSourceStop(s.source);
    // Setting buffer 0 on a stopped source empties its queue. The buffers must be free before
    // Fill, because data cannot be replaced in a queued buffer.
    alSourcei(s.source, AL_BUFFER, 0);
    const auto frames = static_cast<std::int64_t>(s.clip->frames());
    std::int64_t start = std::llround(v.time * s.clip->frequency());
    // Adding the length handles a negative remainder: with 1000 frames, 2300 becomes 300 and -50
    // becomes 950. Without a loop the start is held within the clip, and a start at its end queues
    // only silence.
    start = s.loop ? (start % frames + frames) % frames : std::clamp<std::int64_t>(start, 0, frames);
    s.head = 0;
    s.queued = 0;
    s.cursor = start;
    // Filled in the order they are queued below, so the ring of starts matches the queue.
    for (ALuint b : s.buffers) Fill(s, b);
    alSourceQueueBuffers(s.source, kBufferCount, s.buffers);
    alSourcePlay(s.source);
    s.running = true;
}

// Takes the played buffers off the front of the queue, fills them with the next frames and puts
// them back at the end. With four buffers, head 3 and two played, the head moves to 1 and the new
// starts go to places 3 and 0, the two just freed.
void OpenALDevice::State::Refill(Slot& s) {
    ALint processed = 0;
    alGetSourcei(s.source, AL_BUFFERS_PROCESSED, &processed);
    // Keeps the count within the ring's own record, so `queued` cannot go below 0 nor `done`
    // overflow.
    processed = std::min(processed, static_cast<ALint>(s.queued));
    if (processed <= 0) return;
    ALuint done[kBufferCount];
    alSourceUnqueueBuffers(s.source, processed, done);
    s.head = (s.head + processed) % kBufferCount;
    s.queued -= processed;
    for (int i = 0; i < processed; ++i) Fill(s, done[i]);
    alSourceQueueBuffers(s.source, processed, done);
}

// Converts the next kBufferFrames frames from the cursor into `scratch` and uploads them. The
// caller must queue the buffer afterwards, in the same order as its Fill calls, because its start
// is recorded here.
void OpenALDevice::State::Fill(Slot& s, ALuint buffer) {
    const AudioClip& clip = *s.clip;
    const float* in = clip.samples().data();
    const auto frames = static_cast<std::int64_t>(clip.frames());
    const int inChannels = clip.channels();
    const int outChannels = s.format == AL_FORMAT_STEREO_FLOAT32 ? 2 : 1;
    float* out = scratch.data();
    std::int64_t at = s.cursor;
    for (int i = 0; i < kBufferFrames; ++i, ++at, out += outChannels) {
        // The cursor counts on past the clip's end and only the read position wraps: from 900 in a
        // clip of 1000 it reads 900 to 999, then 0 onwards. A very short clip may wrap several
        // times in one buffer.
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
            // The average of the channels stays within their range: 0.5 and -0.1 give 0.2.
            float sum = 0;
            for (int c = 0; c < inChannels; ++c) sum += f[c];
            out[0] = sum / static_cast<float>(inChannels);
        }
    }
    // OpenAL copies the samples, so `scratch` can be used for the next buffer at once.
    alBufferData(buffer, s.format, scratch.data(),
                 static_cast<ALsizei>(kBufferFrames * outChannels * sizeof(float)), clip.frequency());
    s.starts[(s.head + s.queued) % kBufferCount] = s.cursor;
    ++s.queued;
    // Advances by a whole buffer even where silence was written, so stream positions stay
    // comparable with the playhead after the clip's end.
    s.cursor += kBufferFrames;
}

// Empties the queue but keeps the slot with its voice. The cursor is left as it is, since clearing
// `running` makes Sync call Start, which sets it again.
void OpenALDevice::State::Halt(Slot& s) {
    alSourceStop(s.source);
    alSourcei(s.source, AL_BUFFER, 0);
    s.head = 0;
    s.queued = 0;
    s.running = false;
}

// Gives up the voice and its hold on the clip, but keeps the AL source and buffers for the next
// one. The remembered gain, pitch and filter values stay too, as the source still has them.
void OpenALDevice::State::Release(Slot& s) {
    Halt(s);
    s.clip.reset();
    s.format = 0;
    s.active = false;
    s.key = 0;
}

// Reads the first error since the last check, which also clears it. After eight reports errors are
// still cleared but no longer logged, so one repeated each frame does not flood the log.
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
