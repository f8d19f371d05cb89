#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class AudioSource;
}

namespace game {

// The checkpoint's time arch: whatever enters its trigger refills the player's countdown, and the seconds that
// were still left become arch bonus.
class alargarContadorTiempo final : public platform::ComponentOf<alargarContadorTiempo> {
public:
    // The jingle on the arch's own object; may be absent.
    platform::Ref<platform::AudioSource> audioSourceMusica;

    // Seconds on the countdown after passing an arch, on every level.
    static constexpr float kSegundosRecargados = 20;

    void Start() override;
    void OnTriggerEnter(platform::Collider& other) override;
};

}  // namespace game
