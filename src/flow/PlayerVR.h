#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Types.h"
#include "flow/PantallaJugador.h"
#include "platform/input/XR.h"
#include "platform/render/Material.h"

namespace platform {
class AudioSource;
class Camera;
class CanvasGroup;
class GameObject;
class TextMesh;
class Transform;
}  // namespace platform

namespace game {

class ControladorSinDisco;
class CrossbowShoot;
class ManagerTramos;
class PlayerGenerico;
class TramosInicialFinal;

// The player and the spine of the game: state, level progression, checkpoint countdown, pause, contacts and the
// ends of a run.
class PlayerVR final : public platform::ComponentOf<PlayerVR> {
public:
    enum estadosDelJuego { enMenu = 0, jugando = 1, muerto = 2, finDeNivel = 3, pausa = 4 };
    enum ControDelJuego { cabezaPosicion = 0, teclasOMando = 1, cabezaInclinacion = 2, rudder3D = 3 };
    enum TipoVibracion { disparo = 0, muerte = 1, recalentado = 2 };
    static constexpr int cantidadMaximaNiveles = 30;
    // Handlers the two events make room for at creation.
    static constexpr std::size_t kSuscriptoresPrevistos = 1024;
    static constexpr std::uint8_t potenciaVibracionDisparoRecalientamiento = 255;
    static constexpr std::uint8_t potenciaVibracionMuerte = 180;

    static inline platform::Ref<PlayerVR> instance;

    bool inmortal = false;
    bool debugsActivos = true;
    platform::Ref<platform::GameObject> inmortalFace;
    bool modoLab = false;
    bool sinMovimiento = false;
    bool sinVR = false;
    std::vector<platform::MaterialPtr> skyboxesDelNivel;
    platform::MaterialPtr materialParedes, materialSuelo;
    // The enemies' glowing trim: it takes the level's glint colour with the walls.
    platform::MaterialPtr materialAcentos;
    std::vector<platform::Color> colorPrincipalDelNivel, colorReflejoDelNivel;
    platform::Ref<platform::AudioSource> viento;
    platform::Ref<CrossbowShoot> arma;
    platform::Ref<platform::Transform> posicionDeseadaCabeza;
    platform::Ref<platform::Transform> cabeza;
    platform::Ref<platform::Transform> manoDerecha, manoIzquierda;
    platform::Ref<ManagerTramos> managerTramos;
    platform::Ref<ControladorSinDisco> controladorMovimiento;
    bool rudderConectado = false;
    platform::Ref<platform::Transform> tDisco;
    platform::Ref<platform::GameObject> particulasVelocidad;
    platform::Vector3 velocidadJugador{0, 0, 0};
    int nivelActual = 1;
    int siguienteNivelACompletar = 0;
    platform::Ref<PlayerGenerico> playerActual;
    float segundosParaCheckPoint = 30;
    platform::Ref<platform::AudioSource> audioSourceVozGameOver;
    float pisandoFlechasLaterales = 0, pisandoFlechasVelocidad = 0;
    int ticksSinPisarFlechasLaterales = 0, ticksSinPisarFlechasVelocidad = 0;
    // Steering sensitivity, percent.
    float sensibilidadMovimiento = 50;
    bool dosArmas = false;
    int controlDelJuego = cabezaPosicion;
    int numBloquesSinPonerUnExclusivoDelNivel = 0;
    std::vector<platform::Ref<platform::Transform>> barrasDeReferencia;
    platform::Event<> eventoRestaurar;
    platform::Event<> eventoPartidaFinalizada;
    int numeroDeTramosSeguidosSinTapar = 0;
    platform::MaterialPtr materialEfectoMuerte, materialPiezaRota;
    std::string modeloHMD;
    int mascaraCamaraPause = 0, mascaraCamaraJugando = -1;
    platform::Ref<platform::Camera> camaraPlayer;
    platform::Ref<platform::CanvasGroup> fadeCanvas;
    platform::Ref<platform::Camera> camaraFade;
    platform::Ref<platform::GameObject> grietas;
    bool triggerManoDerecha = false, triggerManoIzquierda = false;
    bool mandoConectado = false;
    platform::Ref<platform::GameObject> textoMandoConectado;
    // Read anywhere; written only through CambiarEstado so that eventoCambioEstado sees every change.
    estadosDelJuego estadoActual = enMenu;
    // (previous, new) after every change of estadoActual; front ends subscribe instead of polling.
    platform::Event<estadosDelJuego, estadosDelJuego> eventoCambioEstado;
    platform::Ref<platform::TextMesh> deviceTM;
    float velocidadExtraPorDisparo = 0;
    platform::Ref<platform::GameObject> fpsCounter;
    bool tramoVacioColocado = false;
    platform::Ref<platform::AudioSource> audioSourceMusica;
    int numBloquesColocadosSinCheckPoint = 0;
    platform::Ref<TramosInicialFinal> tramoInicial;
    std::vector<std::uint8_t> bufferDisparo, bufferMuerte, bufferRecalentamiento;
    unsigned channel = 0;
    platform::SequenceHandle vibrando;
    platform::SequenceHandle corFinDeNivel;
    bool puedoInterrumpirCelebracion = false;
    float timeEscaleAnterior = 1;
    platform::Ref<platform::GameObject> textoPause;
    int presence = platform::XR::kPresenceUnsupported;
    // A level chosen for this launch only (the command line), 1..30; 0 reads the saved one. Never stored by itself.
    int nivelDeArranque = 0;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;

    void CambiarEstado(estadosDelJuego nuevo);
    void Empezar();
    void Morir();
    void NivelCompletado();
    void ReiniciarPartida(bool interrumpieronCelebracion);
    void ReiniciarSinMorir();
    void InterrumpirFinDeNivel();
    void FinDeCelebracion(float volumenInicial, bool animacionInterrumpida);
    void ActivarDesactivarPause();
    void RecolocarPlayer();
    void RecolocarCamara(bool rotar);
    platform::Sequence AnimacionFade(bool activarPantallaNegra);
    void CambiarEstadoDeArmas(bool dosArmas, bool derecha);
    void personalizarEscenarioSegunNivel();
    void personalizarSueloYParedSegunNivel();
    void Vibra(platform::XRNode manoQueVibra, int tipoVibracion);

    // The countdown at the start of a run on this level, seconds.
    static float SegundosIniciales(int nivel) { return nivel < 2 ? 30.0f : 20.0f; }
    // The level the menu opens on: the saved one while it is playable, else the highest playable level.
    static int NivelInicial(int guardado, int siguienteNivelACompletar);
    // A stored "siguienteNivelACompletar" in the range the game can reach: 1..31 (31 once level 30 is done).
    static int SiguienteNivelValido(int guardado);

private:
    void GestionarPause();
    // What a death and a quit share: the run is reported unfinished and the world starts to reset.
    void TerminarPartidaSinCompletar();
    platform::Sequence SecuenciaFinDeNivel();

    PantallaJugador pantalla;
};

}  // namespace game
