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
    // Supplies the menu loop when `musicaMenu` is still empty (it may block until it is ready, or return null while
    // it is not: the menu music then asks again the next frame).
    std::function<Clip()> pistaDeMenu;
    // Starts making a level's track in the background, ahead of need.
    std::function<void(int nivel)> prepararPista;
    // Whether `pistaDeNivel` would hand the track over at once; unset: always (headless runs wait for it instead).
    std::function<bool(int nivel)> pistaLista;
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

    // One-shot sound objects, copies of `audioPrefab` made at the first frame and reused; when all are playing, the
    // one closest to its end is taken.
    static constexpr int kSonidosPuntuales = 16;

    void Awake() override;
    void Start() override;
    void Update() override;
    // Plays a clip at `posicion` on a one-shot object that lives for the clip's stored length (game time).
    void SuenaAqui(const platform::Vector3& posicion, int tipo);
    void PonMusicaMenu();
    void PonMusicaDeJuego();

    Clip ClipDeTipo(int tipo) const;
    Clip PistaDeNivel(int nivel);
    // The selected level: its track is made ahead of need (asked once per change of selection).
    void PrepararPista(int nivel);
    bool PistaDeNivelLista(int nivel);

private:
    struct SonidoPuntual {
        platform::Ref<platform::GameObject> objeto;
        platform::Ref<platform::AudioSource> fuente;
        double hasta = 0;  // game time (seconds) from which it is free again
    };

    void CrearSonidosPuntuales();
    void CrearSonidoPuntual(SonidoPuntual& s);
    SonidoPuntual* SonidoPuntualLibre();

    platform::Sequence SecuenciaMusicaMenu();
    platform::Sequence SecuenciaMusicaDeJuego();

    int nivelPreparado_ = 0;  // the level last given to `prepararPista`, 0 for none
    std::vector<SonidoPuntual> sonidosPuntuales_;
    // Game time of the last Update: a sound due by then has had that frame's audio, as an object destroyed at the
    // end of the frame would have.
    double tiempoRevisado_ = -1;
};

}  // namespace game
