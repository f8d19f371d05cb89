#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class BandLevel;
}

namespace game {

// The one place the music's loudness is read each frame: the main level, a smoothed copy and the per-band sources.
class ValoresDeMusicaParaObjetos final : public platform::ComponentOf<ValoresDeMusicaParaObjetos> {
public:
    static inline platform::Ref<ValoresDeMusicaParaObjetos> instance;

    // The main source, on this object; taken on the first frame.
    platform::Ref<platform::BandLevel> m_level;
    // One source per frequency band; the middle band is index size() / 2.
    std::vector<platform::Ref<platform::BandLevel>> levelsBarras;
    // 0 (silence) to 1, read this frame.
    float nivelDeMusica = 0;
    // Eases towards nivelDeMusica by 5 x frame time each frame.
    float nivelDeMusicaLerp = 0;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Level of band `i`, 0 when the band has no source.
    float NivelDeBarra(int i) const;
};

}  // namespace game
