#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Types.h"

namespace platform {
class AudioClip;
class AudioSource;
class GameObject;
}  // namespace platform

namespace game {

// Sound and music: the one music source (menu loop and level tracks, with their fades and timing) and positional
// one-shot sounds of seven kinds.
class ManagerSonidos final : public platform::ComponentOf<ManagerSonidos> {
public:
    enum tiposSonido { explosion = 0, puntos = 1, muerte = 2, disparoDron = 3, nivelCompletado = 4,
                       escudoGolpeado = 5, obstaculoGolpeado = 6 };
    using Clip = std::shared_ptr<const platform::AudioClip>;

    static inline platform::Ref<ManagerSonidos> instance;

    Clip explosionClip, disparoDronClip, puntosClip, muerteClip, gameOver, escudoGolpeadoClip, obstaculoGolpeadoClip;
    // Template of a one-shot sound: carries the audio source whose spatial settings and group are used.
    platform::Ref<platform::GameObject> audioPrefab;
    Clip musicaMenu;
    // Entry n - 1 is the track of level n. An empty entry is asked of `pistaDeNivel` when it is needed.
    std::vector<Clip> musicas;
    // Supplies a level's track on demand (rendered or loaded by the content); may block until it is ready.
    std::function<Clip(int nivel)> pistaDeNivel;
    // Supplies the menu loop when `musicaMenu` is still empty (it may block until it is ready).
    std::function<Clip()> pistaDeMenu;
    platform::Ref<platform::AudioSource> audioSourceMusica;
    // Game time (seconds) at which the level track started.
    float tiempoDeInicioDeLaMusica = 0;
    // Length of the level track in seconds.
    float tiempoQueDuraLaMusica = 0;
    // Unscaled time of the last `puntos` sound; 0 means never.
    float tiempoDelUltimoPuntoCogido = 0;
    int rachaPuntos = 0;
    float tVolumenMenu = 0;
    platform::SequenceHandle corrutinaPonerMusica;
    float tVolumenMusica = 0;

    void Awake() override;
    void SuenaAqui(const platform::Vector3& posicion, int tipo);
    void PonMusicaMenu();
    void PonMusicaDeJuego();

    Clip ClipDeTipo(int tipo) const;
    Clip PistaDeNivel(int nivel);

private:
    platform::Sequence SecuenciaMusicaMenu();
    platform::Sequence SecuenciaMusicaDeJuego();
};

}  // namespace game
