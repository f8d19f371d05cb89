/*
 * Computes the score of a run and keeps the best score and percentage of each level. While
 * running, a periodic cycle rebuilds the score from the run's counters, refreshes the display
 * strings and plays voices. PartidaFinalizada computes the score a last time, raises the maxima in
 * memory and sends a new record to the records service. ReiniciarPuntos then shows the final
 * figures, saves the maxima and clears the counters, so it has to come after PartidaFinalizada.
 */
#include "score/Puntos.h"

#include <charconv>
#include <limits>
#include <string>

#include "flow/Debugs.h"
#include "flow/PlayerVR.h"
#include "menu/ManagerCalidad.h"
#include "menu/ManagerSonidos.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/PrefabPool.h"
#include "platform/core/Quaternions.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/TextMesh.h"
#include "platform/store/Prefs.h"
#include "score/LogrosRecords.h"
#include "score/ManagerLeaderboard.h"
#include "track/MonedaMultiplicador.h"

namespace game {

using platform::Mathf;

namespace {

constexpr float kLargoTramo = 20;
// The pop-up's template already reads the points of an enemy.
constexpr int kPuntosDelTextoDeLaPlantilla = 30;
// The warning sounds once the countdown reads this or less.
constexpr int kSegundosDeAviso = 3;
// Slot 0 of vocesPuntos is the warning; the praise voices use slots 1 to kVocesDePiropo.
constexpr int kVozAviso = 0;
constexpr int kCiclo = 30;  // the score is recomputed when the counter has passed this: every 32nd frame

void PonTexto(const platform::Ref<platform::TextMesh>& texto, const std::string& valor) {
    if (texto) texto->text = valor;
}

std::string Veces(int n) { return "x" + std::to_string(n); }

bool NivelValido(int nivel) { return nivel >= 1 && nivel <= Puntos::kNiveles; }

}  // namespace

void Puntos::Awake() { instance = this; }

void Puntos::Start() {
    miAudioSource = GetComponent<platform::AudioSource>();
    rachaBonus = 0;
    ticksSinPuntuar = 0;
    ticksSinPiropos = 0;
    if (PlayerVR::instance) posicionInicial = PlayerVR::instance->transform().position();
    LeerPuntosPorcentajesNiveles();
}

void Puntos::Update() {
    // The counter climbs from 0 to 31 in 31 frames; the next frame finds it above 30, resets it
    // and runs the cycle.
    if (ticksSinPuntuar <= kCiclo) {
        ++ticksSinPuntuar;
    } else {
        ticksSinPuntuar = 0;
        Ciclo();
    }
    // Stops at the largest int, since overflowing a signed counter is undefined; only the
    // comparison with kFramesEntreVoces needs it.
    if (ticksSinPiropos < std::numeric_limits<int>::max()) ++ticksSinPiropos;
}

// Rebuilds the total from the counters instead of adding to it, so extra calls do no harm.
// Distance is the straight line from posicionInicial, and without a player the last one stands.
// Stretches are rounded for the points only: 55 units are 2.75 stretches, which score as 3 while
// tramosCompletados keeps 2.75.
void Puntos::Calcular() {
    if (PlayerVR* player = PlayerVR::instance)
        distanciaRecorrida = glm::distance(posicionInicial, player->transform().position());
    puntosActuales = kPuntosPorDron * dronesDestruidos +
                     kPuntosPorTramo * Mathf::RoundToInt(distanciaRecorrida / kLargoTramo) +
                     Mathf::RoundToInt(kPuntosPorSegundoDeArco * arcosBonusObtenidos) +
                     kPuntosPorEsfera * esferaBonusObtenidas + kPuntosPorTarget * targetsDestridos;
    tramosCompletados = distanciaRecorrida / kLargoTramo;
}

void Puntos::Ciclo() {
    PlayerVR* player = PlayerVR::instance;
    Calcular();

    // Clamped before rounding, so a stale start time or a track of no length cannot overflow the conversion.
    int p = 0;
    if (ManagerSonidos* sonidos = ManagerSonidos::instance; sonidos && sonidos->tiempoQueDuraLaMusica > 0) {
        const float transcurrido = platform::Time::time() - sonidos->tiempoDeInicioDeLaMusica;
        p = Mathf::RoundToInt(Mathf::Clamp(transcurrido / sonidos->tiempoQueDuraLaMusica * 100, 0.0f, 100.0f));
    }
    // 100 is kept for a finished level: 99.6 rounds to 100 but reads 99 until the player's state
    // is finDeNivel.
    if (player && player->estadoActual == PlayerVR::finDeNivel) p = 100;
    else if (p == 100) p = 99;
    porcentajeDeCancion = p;
    strPorcentajeCancion = std::to_string(p) + "%";

    if (player) {
        const int s = Mathf::RoundToInt(player->segundosParaCheckPoint);
        // The flag makes the warning sound once per countdown: 3.4 rounds to 3 and triggers it,
        // and it is armed again only when the reading climbs above 3, as after a new checkpoint
        // time.
        if (s > kSegundosDeAviso) {
            avisoTiempoSonado = false;
        } else if (!avisoTiempoSonado) {
            // Restarting this wait keeps a praise voice from cutting off the warning, as both
            // share one audio source.
            ticksSinPiropos = 0;
            avisoTiempoSonado = true;
            TocarVoz(kVozAviso);
        }
        strSegundosRestantes = Rellenado(s, 2);

        // In states other than jugando and enMenu the string keeps its last value.
        if (player->estadoActual == PlayerVR::jugando) strScore = Rellenado(puntosActuales, 5);
        if (player->estadoActual == PlayerVR::enMenu) {
            strPorcentajeCancion = "0%";
            strSegundosRestantes = player->nivelActual == 1 ? "30" : "20";
            strScore = "00000";
        }
    }

    // A streak that comes too soon after the last voice is not lost: rachaBonus stays until the
    // wait has passed, and is cleared once the voice is requested.
    if (rachaBonus >= kRachaParaPiropo && ticksSinPiropos > kFramesEntreVoces) {
        ticksSinPiropos = 0;
        // Cycles through 1..kVocesDePiropo and never lands on the warning's slot 0.
        if (++ultimaVozPuntos > kVocesDePiropo) ultimaVozPuntos = 1;
        TocarVoz(ultimaVozPuntos);
        if (Debugs::Logging()) platform::Log::Info("SONIDO");
        rachaBonus = 0;
    }
}

// A missing source, a list that is too short or an empty slot just means silence.
void Puntos::TocarVoz(int indice) {
    if (!miAudioSource || indice >= static_cast<int>(vocesPuntos.size()) || !vocesPuntos[indice]) return;
    miAudioSource->Stop();
    miAudioSource->clip = vocesPuntos[indice];
    miAudioSource->Play();
}

void Puntos::InstanciarEfectoPuntos(const platform::Vector3& posicion, int puntos) {
    if (!efectoPuntosPrefab) return;
    // Counted before the quality check, so praise still works at the lowest quality, where no
    // pop-up is spawned.
    ++rachaBonus;
    if (ManagerCalidad::instance && ManagerCalidad::instance->calidad == ManagerCalidad::muyBaja) return;
    platform::GameObject& efecto = platform::PrefabPool::Current().Spawn(
        *efectoPuntosPrefab, posicion + transform().up() * 1.6f, platform::Quaternions::Identity());
    auto* moneda = efecto.GetComponentInChildren<MonedaMultiplicador>();
    if (!moneda || !moneda->cantidadPuntos) return;
    if (puntos != kPuntosDelTextoDeLaPlantilla) {
        moneda->cantidadPuntos->text = "+" + std::to_string(puntos);
        return;
    }
    // A reused pop-up may still read another amount: give it back the template's own text.
    const auto* original = efectoPuntosPrefab->GetComponentInChildren<MonedaMultiplicador>(true);
    if (original && original->cantidadPuntos) moneda->cantidadPuntos->text = original->cantidadPuntos->text;
}

void Puntos::PartidaFinalizada(int nivelActual, bool nivelCompletado) {
    // The last cycle may be up to 31 frames old: the run's end counts what happened since.
    Calcular();
    ++partidasTerminadas;
    if (nivelCompletado) {
        ++partidasCompletadas;
        porcentajeDeCancion = 100;
    }
    // An invalid level still counts in the totals above, but touches no maxima and raises no
    // event.
    if (!NivelValido(nivelActual)) return;
    AsegurarRecords();
    const int i = nivelActual - 1;
    // Strictly greater: equalling the old best, or scoring 0 on a fresh level, uploads nothing.
    const bool record = puntosActuales > puntosMaximosPorNivel[i];
    if (record) {
        puntosMaximosPorNivel[i] = puntosActuales;
        if (Debugs::Logging()) platform::Log::Info("Subiendo records: Nivel ", nivelActual);
        if (LogrosRecords* records = LogrosRecords::instance) {
            // Must precede SubirRecord: it subscribes the display if needed, so the upload's event
            // reaches it.
            if (managerLeaderboard) managerLeaderboard->PonerTablaCargando();
            records->SubirRecord(nombreTablas + std::to_string(nivelActual), puntosActuales);
        }
    }
    // Judged apart from the score, so a run without a record can still raise the percentage.
    if (porcentajeDeCancion > porcentajesMaximosPorNivel[i]) porcentajesMaximosPorNivel[i] = porcentajeDeCancion;
    // Raised last, so listeners already see the new maxima.
    eventoResultado.Invoke(nivelActual, record);
}

void Puntos::ReiniciarPuntos() {
    puedoContarTiempo = false;
    PonTexto(puntosUltimaPartidaTextMesh, Rellenado(puntosActuales, 5));
    PonTexto(tramosCompletadosTextMesh, Veces(Mathf::RoundToInt(tramosCompletados)));
    PonTexto(arcosBonusObtenidosTextMesh, Veces(Mathf::RoundToInt(arcosBonusObtenidos)));
    PonTexto(esferaBonusObtenidasTextMesh, Veces(esferaBonusObtenidas));
    PonTexto(dronesDestruidosTextMesh, Veces(dronesDestruidos));
    PonTexto(targetsDestridosTextMesh, Veces(targetsDestridos));
    PonTexto(porcentajeCompletadoUltimaPartidaTextMesh, std::to_string(porcentajeDeCancion) + "%");

    // Saves the level the player holds now, so it must still be the one just played.
    if (PlayerVR::instance) EscribirPuntosPorcentajeNivel(PlayerVR::instance->nivelActual);

    ticksSinPiropos = 0;
    rachaBonus = 0;
    distanciaRecorrida = 0;
    puntosActuales = 0;
    arcosBonusObtenidos = 0;
    esferaBonusObtenidas = 0;
    dronesDestruidos = 0;
    targetsDestridos = 0;
}

void Puntos::ActualizarTextosEnMenu(int nivel) {
    // The maxima are empty until first loaded; the level check keeps nivel - 1 inside them.
    if (puntosMaximosPorNivel.empty() || porcentajesMaximosPorNivel.empty() || !NivelValido(nivel)) return;
    PonTexto(porcentajeMaximoEnNivelActualTextMesh, std::to_string(porcentajesMaximosPorNivel[nivel - 1]) + "%");
    PonTexto(puntosMaximosEnNivelActualTextMesh, Rellenado(puntosMaximosPorNivel[nivel - 1], 5));
}

// Replaces the maxima in memory with the saved ones, so calling it between a new record and its
// save would drop that record.
void Puntos::LeerPuntosPorcentajesNiveles() {
    porcentajesMaximosPorNivel.assign(kNiveles, 0);
    puntosMaximosPorNivel.assign(kNiveles, 0);
    for (int n = 1; n <= kNiveles; ++n) {
        porcentajesMaximosPorNivel[n - 1] = platform::Prefs::GetInt("RecordPorcentajeNivel" + std::to_string(n), 0);
        puntosMaximosPorNivel[n - 1] = platform::Prefs::GetInt("RecordNivel" + std::to_string(n), 0);
    }
}

void Puntos::EscribirPuntosPorcentajeNivel(int nivel) {
    if (!NivelValido(nivel)) return;
    AsegurarRecords();
    const int porcentaje = porcentajesMaximosPorNivel[nivel - 1];
    const int puntos = puntosMaximosPorNivel[nivel - 1];
    if (Debugs::Logging())
        platform::Log::Info("Escrito: Nivel ", nivel, " Porcentaje ", porcentaje, " Puntos ", puntos);
    platform::Prefs::SetInt("RecordPorcentajeNivel" + std::to_string(nivel), porcentaje);
    platform::Prefs::SetInt("RecordNivel" + std::to_string(nivel), puntos);
    platform::Prefs::Save();
}

// The sizes tell whether the maxima were loaded, which covers calls made before Start; loaded ones
// are not read again, as they may hold unsaved records.
void Puntos::AsegurarRecords() {
    if (static_cast<int>(puntosMaximosPorNivel.size()) != kNiveles ||
        static_cast<int>(porcentajesMaximosPorNivel.size()) != kNiveles)
        LeerPuntosPorcentajesNiveles();
}

// Pads with zeros but never cuts: 42 at width 5 gives 00042, while 123456 stays whole. The buffer
// holds any 32-bit int with its sign, and to_chars writes no terminator, hence the append by
// range.
std::string Puntos::Rellenado(int valor, int ancho) {
    char cifras[16];
    const auto fin = std::to_chars(cifras, cifras + sizeof cifras, valor).ptr;
    const int largo = static_cast<int>(fin - cifras);
    std::string texto(largo < ancho ? ancho - largo : 0, '0');
    texto.append(cifras, fin);
    return texto;
}

}  // namespace game
