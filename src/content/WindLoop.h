#pragma once
#include <memory>

namespace platform {
class AudioClip;
}

namespace game {

// The rush of air heard at speed: filtered noise with slow gusts, mono, seamless when looped.
class WindLoop {
public:
    static constexpr float kSeconds = 6.0f;
    static std::shared_ptr<platform::AudioClip> Render();
};

}  // namespace game
