#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Types.h"

namespace platform {
class AudioClip;
class AudioSource;
class GameObject;
class TextMesh;
}  // namespace platform

namespace game {

class ManagerLeaderboard;

// Score of the run, song percentage and the status labels' strings, recomputed every 32nd frame from the run
// counters; the voices; the floating score pop-up; and the per-level bests, kept in the preferences store.
class Puntos final : public platform::ComponentOf<Puntos> {
public:
    using Clip = std::shared_ptr<const platform::AudioClip>;

    static inline platform::Ref<Puntos> instance;
    // Leaderboard of level n: this prefix followed by n in decimal.
    static constexpr const char* nombreTablas = "2Leaderboard_Level_";
    static constexpr int kNiveles = 30;

    platform::Ref<platform::TextMesh> puntosMaximosEnNivelActualTextMesh;
    platform::Ref<platform::TextMesh> puntosUltimaPartidaTextMesh;
    platform::Ref<platform::TextMesh> porcentajeMaximoEnNivelActualTextMesh;
    platform::Ref<platform::TextMesh> porcentajeCompletadoUltimaPartidaTextMesh;
    platform::Ref<platform::TextMesh> arcosBonusObtenidosTextMesh;
    platform::Ref<platform::TextMesh> esferaBonusObtenidasTextMesh;
    platform::Ref<platform::TextMesh> dronesDestruidosTextMesh;
    platform::Ref<platform::TextMesh> targetsDestridosTextMesh;
    platform::Ref<platform::TextMesh> tramosCompletadosTextMesh;
    // Entry 0 the countdown warning, entries 1 to 5 the cheers.
    std::vector<Clip> vocesPuntos;
    // The floating score pop-up; a MonedaMultiplicador in it shows the points.
    platform::Ref<platform::GameObject> efectoPuntosPrefab;
    // Entry n - 1 is level n; empty until loaded at the first frame.
    std::vector<int> porcentajesMaximosPorNivel;
    std::vector<int> puntosMaximosPorNivel;
    int puntosActuales = 0;
    // Per time arch passed: the checkpoint seconds that were left, plus 1.
    float arcosBonusObtenidos = 0;
    int esferaBonusObtenidas = 0;
    // Drones, turrets and mortars.
    int dronesDestruidos = 0;
    int targetsDestridos = 0;
    platform::Vector3 posicionInicial{0, 0, 0};
    float distanciaRecorrida = 0;
    // Segments of 20 units completed in this run; a difficulty input of enemy placement and doors.
    float tramosCompletados = 0;
    bool puedoContarTiempo = false;
    // 0..100; 100 only at the level's end.
    int porcentajeDeCancion = 0;
    std::string strPorcentajeCancion;
    std::string strScore;
    std::string strSegundosRestantes;
    platform::Ref<platform::AudioSource> miAudioSource;
    // Cheer played last, 1..5; 0 before the first.
    int ultimaVozPuntos = 0;
    // Pop-ups asked for since the last cheer.
    int rachaBonus = 0;
    // Frames into the 32-frame cycle.
    int ticksSinPuntuar = 0;
    // Frames since the last voice, warning or cheer.
    int ticksSinPiropos = 0;
    // The warning has played for the current countdown; re-armed above 3 seconds.
    bool avisoTiempoSonado = false;
    // The menu's leaderboard display; optional.
    platform::Ref<ManagerLeaderboard> managerLeaderboard;
    // Runs ended, and of them completed, since launch.
    int partidasTerminadas = 0;
    int partidasCompletadas = 0;
    // At the end of every run, with the run's level and whether its score beat the level's best; the counters
    // still hold the run's values.
    platform::Event<int, bool> eventoResultado;

    static constexpr int kPuntosPorDron = 60;
    static constexpr int kPuntosPorTramo = 80;
    static constexpr int kPuntosPorSegundoDeArco = 150;
    static constexpr int kPuntosPorEsfera = 20;
    static constexpr int kPuntosPorTarget = 40;
    // A cheer needs this many pop-ups since the last one and more than kFramesEntreVoces frames since any voice.
    static constexpr int kRachaParaPiropo = 4;
    static constexpr int kFramesEntreVoces = 500;
    static constexpr int kVocesDePiropo = 5;

    void Awake() override;
    void Start() override;
    void Update() override;

    void InstanciarEfectoPuntos(const platform::Vector3& posicion, int puntos);
    void PartidaFinalizada(int nivelActual, bool nivelCompletado);
    void ReiniciarPuntos();
    void ActualizarTextosEnMenu(int nivel);
    void LeerPuntosPorcentajesNiveles();
    void EscribirPuntosPorcentajeNivel(int nivel);

private:
    // Distance, score and segments from the counters and the player's position.
    void Calcular();
    void Ciclo();
    void TocarVoz(int indice);
    // Loads the bests when they are not yet: a run that ends before the first frame must not write zeros over them.
    void AsegurarRecords();
    // `valor` in decimal, left-padded with '0' to `ancho` characters.
    static std::string Rellenado(int valor, int ancho);
};

}  // namespace game
