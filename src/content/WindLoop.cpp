#include "content/WindLoop.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/StateVariableFilter.h"
#include "content/SynthRandom.h"
#include "content/Soundtrack.h"
#include "platform/audio/AudioClip.h"

namespace game {

std::shared_ptr<platform::AudioClip> WindLoop::Render() {
    constexpr int rate = Soundtrack::kSampleRate;
    const int n = static_cast<int>(kSeconds * rate);
    // Rendered one crossfade longer than the loop; the tail is folded onto the head so the seam is inaudible.
    const int fade = rate / 2;
    std::vector<float> raw(static_cast<std::size_t>(n + fade));
    SynthRandom random(0x5717D);
    StateVariableFilter body, whistle;
    constexpr float kTwoPi = 6.2831853f;
    for (int i = 0; i < n + fade; ++i) {
        const float t = static_cast<float>(i) / rate;
        // Gusts at periods that divide the loop, so the modulation also wraps without a jump.
        const float gust = 0.5f + 0.3f * std::sin(kTwoPi * t / kSeconds) + 0.2f * std::sin(kTwoPi * 3 * t / kSeconds + 1.3f);
        if (i % 64 == 0) {
            body.SetResonant(300.0f + 500.0f * gust, 0.2f, rate);
            whistle.SetResonant(1400.0f + 900.0f * gust, 0.6f, rate);
        }
        const float noise = random.Range(-1.0f, 1.0f);
        raw[static_cast<std::size_t>(i)] = gust * (0.8f * body.Band(noise) + 0.15f * whistle.Band(noise));
    }
    std::vector<float> samples(raw.begin(), raw.begin() + n);
    for (int i = 0; i < fade; ++i) {
        const float w = static_cast<float>(i) / fade;
        auto k = static_cast<std::size_t>(i);
        samples[k] = samples[k] * w + raw[static_cast<std::size_t>(n + i)] * (1 - w);
    }
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    // -6 dBFS: the wind sits under the music even at full volume.
    if (peak > 0)
        for (float& s : samples) s *= 0.5f / peak;
    return std::make_shared<platform::AudioClip>("viento", Soundtrack::kEffectChannels, rate, std::move(samples));
}

}  // namespace game
