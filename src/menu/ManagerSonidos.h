#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Types.h"

namespace platform {
class AudioSource;
}

namespace game {

// Sound and music. Stand-in: starts the level track and records its start time and length; still lacks the
// one-shot effects, the fades, the mixer levels and the menu music.
class ManagerSonidos final : public platform::ComponentOf<ManagerSonidos> {
public:
    enum tiposSonido { explosion = 0, puntos = 1, muerte = 2, disparoDron = 3, nivelCompletado = 4,
                       escudoGolpeado = 5, obstaculoGolpeado = 6 };

    static inline platform::Ref<ManagerSonidos> instance;

    platform::Ref<platform::AudioSource> audioSourceMusica;
    // Game time (seconds) at which the level track started.
    float tiempoDeInicioDeLaMusica = 0;
    // Length of the level track in seconds.
    float tiempoQueDuraLaMusica = 0;

    void Awake() override;
    void SuenaAqui(const platform::Vector3& posicion, int tipo);
    void PonMusicaDeJuego();
    void PonMusicaMenu();
};

}  // namespace game
