#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "menu/BotonConDosEstados.h"
#include "platform/anim/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/core/Types.h"
#include "platform/render/Material.h"

namespace platform {
class AudioSource;
class GameObject;
class Rigidbody;
class TextMesh;
class Texture;
class Transform;
}  // namespace platform

namespace game {

class BotonMenu;
class ManagerLeaderboard;

// The shootable main menu in the start segment: the level panel and its selection, starting a level (or blinking
// the padlock of a locked one), breaking and restoring itself around a run, the unlock animation, the leaderboard
// level paging, the debug keys, and the settings (volumes, sensitivity, weapons, control mode, comfort, quality,
// language).
class ControladorMenu final : public platform::ComponentOf<ControladorMenu> {
public:
    static inline platform::Ref<ControladorMenu> instance;

    platform::Ref<platform::AudioSource> sndDesbloquearCandado;
    BotonConDosEstados botonUnArma, botonDosArmas;
    platform::Ref<platform::GameObject> botonAplicarCalidad;
    BotonConDosEstados botonMovimientoCabeza, botonMovimientoMando, botonRotacionCabeza;
    // The comfort options, each a toggle: on when its option is.
    BotonConDosEstados botonVineta, botonSentado;
    platform::Ref<platform::TextMesh> textoNivel;
    // The caption of the level after the selected one: what completing it unlocks.
    platform::Ref<platform::TextMesh> textoNivelMeta;
    platform::Ref<platform::TextMesh> textoNivelLeaderboard;
    platform::Ref<platform::TextMesh> textoIdioma, textoIdiomaGo;
    platform::Ref<platform::TextMesh> textoGraphics, textoGraphicsTV;
    // Set by a debug level jump, never cleared: every level may start.
    bool modoDios = false;
    platform::Ref<platform::Transform> sliderMusica, sliderMusicaGo, sliderFX, sliderFXGo, sliderSensibilidad,
        sliderSensibilidadGo;
    // Help panel: Oculus, VIVE, other headsets, foot controller.
    std::array<platform::Ref<platform::GameObject>, 4> modelosMandos;
    platform::MaterialPtr materialFoto;
    // Entry n - 1 pictures level n.
    std::vector<std::shared_ptr<platform::Texture>> imagenesNiveles;
    platform::Ref<platform::AudioSource> m_audioSource;
    platform::Ref<platform::GameObject> menuSinRomper, menuRoto;
    std::vector<platform::Ref<platform::Rigidbody>> piezasMenuRoto;
    platform::Ref<platform::Transform> goPlane;
    platform::Ref<platform::GameObject> nivelCompletado, nivelLock;
    platform::MaterialPtr materialGoPlane;
    std::vector<platform::Vector3> posicionInicialpPezasMenuRoto;
    platform::WaitForSeconds esperaParaRestaurarMenu{3};
    bool boolMenuRoto = false;
    int porcentajeVolumenMusica = 90, porcentajeVolumenFX = 50, porcentajeSensibilidad = 50;
    platform::Ref<ManagerLeaderboard> managerLeaderboard;
    platform::Ref<platform::GameObject> menuQuest, menuGo;
    int ultimoNivelQuePediTabla = 1;
    float ultimaVezQueCambieDeLeaderboard = 0;  // game time
    int nivelMostradoEnLaTabla = 1;
    platform::WaitForSeconds espera005{0.05f}, espera02{0.2f};
    platform::SequenceHandle efectoCandado;
    // Flies off in the unlock animation; its child 0 is a burst.
    platform::Ref<platform::GameObject> candado;
    platform::Ref<platform::Transform> imagenNivel;
    platform::AnimationCurve AnimationCurveDesbloquearNivel;

    // Shown while a run waits for its level's track.
    platform::Ref<platform::GameObject> textoCargando;
    // A run was asked for before its track was ready; it starts from the menu once the track is.
    bool esperandoPista = false;
    int animacionesDesbloqueo = 0;

    // What a player notices in the menu, for the front ends: the selected level changed; a start was refused on a
    // locked level; the unlock animation began for a level.
    platform::Event<int> eventoNivelSeleccionado;
    platform::Event<int> eventoNivelBloqueado;
    platform::Event<int> eventoDesbloqueo;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void Siguiente();
    void Anterior();
    void Iniciar();
    void CambiarLeaderboard(int siguiente);
    void CerrarJuego();
    void ReproducirSonidoMenu();
    void ActualizarPanelNivelActual();
    void PonerLeaderboardAlFinalizarNivel();
    void PonerLeaderboardDeNivel(int nivel);
    void RefrescarNivel();
    void IniciarAnimacionDesbloqueo();
    void ponerNivelTrucado(int nivel);
    void RestaurarMenu();
    // At the start of a run: true, and the wait begins and is shown, while the track of `nivel` is not ready.
    bool EsperarPista(int nivel);

    void CambiarVolumenMusica(bool subirVolumen);
    void CambiarVolumenFX(bool subirVolumen);
    void CambiarSensibilidadMovimiento(bool subirSensibilidad);
    void CambiarEstadoArmas(BotonMenu& botonArmas);
    // 0 head position, 1 controller stick (the foot controller when one is connected), 2 head tilt.
    void CambiarEstadoControles(int control);
    // Toggle a comfort option; stored and saved at once.
    void CambiarVinetaConfort();
    void CambiarModoSentado();
    void CambiarCalidadGrafica();
    void AjustarCalidadDelJuegoSegunCalidadActual();
    void CambiarCalidadTV();
    void CambiarIdioma();
    void SetVolumenMusicaSegunPorcentaje();
    void SetVolumenFxSegunPorcentaje();
    void ponerFXyMusicaSegunPreferenciasDelJugador();
    void ponerFXaCero();
    void todoMuteadoYa();
    void GrabarDatosPlayerPrefs();
    static void SetSliderValue(platform::Transform* slider, int value);

    // Mixer decibels for a music or effects percentage (50 is 0 dB, 0 is silent).
    static float DecibelesMusica(int porcentaje);
    static float DecibelesFX(int porcentaje);
    // 50 is 0 dB, 100 is `maximo` dB, 1 is -19.6 dB, 0 or less is silent.
    static float Decibeles(int porcentaje, float maximo);
    // "Level n" in the current language.
    static std::string TextoNivel(int n);
    // Knob x for a slider value 0..100.
    static float PosicionSlider(int valor);

private:
    void MostrarEspera(bool esperar);
    void Empezar();
    // Shows the broken menu where the intact one stood and lets its pieces fall.
    void SoltarPiezas();
    void CargarAjustes();
    void AplicarAjustes();
    void MostrarControles(int control);
    void MostrarTextosDeAjustes();
    void SeleccionarNivel(int nivel);
    // A menu that runs on a playing state ignores settings changes (and those of an ongoing celebration).
    bool PuedoCambiarAjustes() const;
    platform::Sequence Candado();
    platform::Sequence EsperaYRestaurarMenu();
    platform::Sequence AnimacionDesbloqueo();

    bool suscrito_ = false;
};

}  // namespace game
