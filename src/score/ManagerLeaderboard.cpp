/*
 * Drives a leaderboard panel from the events of the records service. A coroutine waits for the end
 * of the first frame, subscribes, requests the table of the player's level and, once an answer has
 * arrived, declares other level tables. Every answer goes through one handler, which picks one of
 * two row layouts and fills it; an uploaded-score event makes a new request, whose answer returns
 * to that same handler. The service reference and the two subscription ids are set together, so a
 * change of service must go through the subscribe and unsubscribe pair.
 */
#include "score/ManagerLeaderboard.h"

#include <algorithm>
#include <string>

#include "flow/Debugs.h"
#include "flow/InstanciadorPlayerSegunPlataforma.h"
#include "flow/PlayerVR.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/TextMesh.h"
#include "platform/store/Prefs.h"
#include "score/Puntos.h"
#include "score/TablaLeaderboard.h"

namespace game {

using platform::Color;
using platform::GameObject;
using platform::Log;
using platform::Ref;
using platform::TextMesh;
using platform::Transform;

namespace {

constexpr Color kAmarillo{1, 0.92f, 0.016f, 1};
constexpr int kNiveles = PlayerVR::cantidadMaximaNiveles;

void Activar(const Ref<GameObject>& go, bool activo) {
    if (go) go->SetActive(activo);
}

void Activar(const Ref<Transform>& t, bool activo) {
    if (t) t->gameObject().SetActive(activo);
}

// The container of a layout: the parent of its row 0.
Transform* Contenedor(const std::vector<Ref<Transform>>& filas) {
    // An empty list or an unset first row gives null, and the callers then leave that layout
    // alone.
    return !filas.empty() && filas[0] ? filas[0]->parent() : nullptr;
}

// Child `hijo` of a row: 0 the rank, 1 the name, 2 the score.
TextMesh* Texto(Transform& fila, int hijo) {
    Transform* t = fila.GetChild(hijo);
    return t ? t->gameObject().GetComponent<TextMesh>() : nullptr;
}

void Escribir(TextMesh* t, std::string texto) {
    if (t) t->text = std::move(texto);
}

void Colorear(TextMesh* t, Color color) {
    if (t) t->color = color;
}

// A live player wins over the saved preference, which is read only while there is none. Both are
// clamped to 1..kNiveles, so a stored 0 becomes 1 and the result can be put straight into a table
// name.
int NivelDelJugador() {
    const int nivel = PlayerVR::instance ? PlayerVR::instance->nivelActual : platform::Prefs::GetInt("nivelActual", 1);
    return std::clamp(nivel, 1, kNiveles);
}

// Compares each pair and stops at the first repeated name. An empty list passes, so a table
// without results still replaces the loading look.
bool SinNombresRepetidos(const std::vector<LogrosRecords::Resultado>& resultados) {
    for (std::size_t i = 0; i < resultados.size(); ++i)
        for (std::size_t j = i + 1; j < resultados.size(); ++j)
            if (resultados[i].usuario == resultados[j].usuario) return false;
    return true;
}

}  // namespace

void ManagerLeaderboard::Start() {
    // This platform shows no leaderboard, and asks for none.
    if (InstanciadorPlayerSegunPlataforma::plataformaActual == InstanciadorPlayerSegunPlataforma::Oculus) {
        // Leaving before arrancado_ is set keeps OnEnable from starting the sequence and
        // PonerTablaCargando from subscribing.
        platform::Destroy(gameObject());
        return;
    }
    arrancado_ = true;
    arranque_ = StartSequence(Arranque());
}

void ManagerLeaderboard::OnEnable() {
    // Hiding the menu ends the start-up sequence; it carries on from where it was when the menu shows again.
    if (arrancado_ && !arranqueTerminado_ && !arranque_.running()) arranque_ = StartSequence(Arranque());
}

void ManagerLeaderboard::OnDestroy() { Desuscribir(); }

platform::Sequence ManagerLeaderboard::Arranque() {
    // Services made during the first frame are there by its end.
    co_await platform::WaitForEndOfFrame{};
    // After a restart the sequence runs from its top again; this flag keeps it from requesting
    // twice, and it goes straight to waiting for the first table.
    if (!primeraPeticionHecha_) {
        LogrosRecords* records = LogrosRecords::instance;
        if (!records) {
            MostrarSinServicio();
            // Counts as finished, so OnEnable does not try again; a service that appears later is
            // picked up by PonerTablaCargando.
            arranqueTerminado_ = true;
            co_return;
        }
        // Subscribing comes before the request, so the answer finds a listener however soon it is
        // delivered.
        Suscribir(*records);
        primeraPeticionHecha_ = true;
        nivelInicial_ = NivelDelJugador();
        records->ObtenerResultadosAlrededorMioConTop(Puntos::nombreTablas + std::to_string(nivelInicial_), kFilas);
    }
    while (!primeraTablaCargada) co_await platform::NextFrame{};
    arranqueTerminado_ = true;
    LogrosRecords* records = servicio_.get();
    if (!records) co_return;
    // The loading scene declared the levels around the player's own.
    std::vector<LogrosRecords::InfoTabla> tablas;
    // Skips the level of the first request and its direct neighbours: with nivelInicial_ 5, levels
    // 4, 5 and 6 are left out; with 1, levels 1 and 2.
    for (int nivel = 1; nivel <= kNiveles; ++nivel)
        if (nivel < nivelInicial_ - 1 || nivel >= nivelInicial_ + 2)
            tablas.push_back({Puntos::nombreTablas + std::to_string(nivel), LogrosRecords::OrdenTabla::descendente});
    records->InicializarTablas(tablas);
}

void ManagerLeaderboard::Suscribir(LogrosRecords& records) {
    // Subscribing twice to the same service would handle every event twice and lose the first pair
    // of ids.
    if (servicio_.get() == &records) return;
    Desuscribir();
    servicio_ = &records;
    idResultados_ = records.ResultadosObtenidos.Subscribe(this, &ManagerLeaderboard::OnResultadosObtenidos);
    idRecord_ = records.RecordSubido.Subscribe(this, &ManagerLeaderboard::OnRecordSubido);
}

void ManagerLeaderboard::Desuscribir() {
    if (LogrosRecords* records = servicio_.get()) {
        records->ResultadosObtenidos.Unsubscribe(idResultados_);
        records->RecordSubido.Unsubscribe(idRecord_);
    }
    // Clearing the reference makes a second call harmless and lets Suscribir accept the same
    // service again.
    servicio_ = nullptr;
}

void ManagerLeaderboard::PonerTablaCargando() {
    LogrosRecords* records = LogrosRecords::instance;
    if (!records) {
        MostrarSinServicio();
        return;
    }
    // A service that came after the first frame: the table about to come must reach this display too.
    if (arrancado_) Suscribir(*records);
    TablaLeaderboard* tabla = leaderboardMenu.get();
    if (!tabla) return;
    Activar(tabla->tablas, false);
    Activar(tabla->loading, true);
}

void ManagerLeaderboard::MostrarSinServicio() {
    TablaLeaderboard* tabla = leaderboardMenu.get();
    if (!tabla) return;
    Activar(tabla->loading, false);
    Activar(tabla->tablas, true);
    // Both row containers are hidden while their surrounding object is shown; the next accepted
    // answer turns exactly one of them back on.
    for (const auto* filas : {&tabla->jugadores13primeros, &tabla->jugadoresNo13primeros})
        if (Transform* c = Contenedor(*filas)) c->gameObject().SetActive(false);
    Activar(tabla->seleccion, false);
    Activar(tabla->avisoResultadosGuardados, false);
    Activar(tabla->sinServicio, true);
}

void ManagerLeaderboard::OnResultadosObtenidos(LogrosRecords* sender,
                                               const std::vector<LogrosRecords::Resultado>& resultados, bool dosListas,
                                               const std::string& tabla) {
    LogrosRecords* records = sender ? sender : LogrosRecords::instance.get();
    const std::string miNombre = records ? records->DameMiNombre() : std::string();
    const bool valida = SinNombresRepetidos(resultados);
    const bool logs = Debugs::Logging();
    if (logs) {
        Log::Info("OnResultadosObtenidos en tabla: ", tabla, " RESULTADOS: ", resultados.size(),
                  " Mi Nombre: ", miNombre, " Lista válida:", valida ? "true" : "false");
        Log::Info("Mostrando resultados");
    }
    // Set before the checks below, so the start-up sequence moves on even when the list is
    // rejected or there is no view to fill.
    primeraTablaCargada = true;
    TablaLeaderboard* vista = leaderboardMenu.get();
    if (!vista) return;
    Activar(vista->seleccion, false);
    // A list with a repeated name is dropped whole: the loading look or the earlier table stays,
    // with only the marker hidden.
    if (!valida) return;

    Activar(vista->loading, false);
    Activar(vista->tablas, true);
    Activar(vista->sinServicio, false);
    Activar(vista->avisoResultadosGuardados, records && records->ResultadosGuardados());
    if (Transform* c = Contenedor(vista->jugadores13primeros)) c->gameObject().SetActive(!dosListas);
    if (Transform* c = Contenedor(vista->jugadoresNo13primeros)) c->gameObject().SetActive(dosListas);

    const auto& filas = dosListas ? vista->jugadoresNo13primeros : vista->jugadores13primeros;
    const int cantidad = static_cast<int>(resultados.size());
    bool encontrado = false;
    // Runs over the rows, not the results, so rows past the end of the answer are emptied: with 5
    // results, rows 5 to 12 lose their old name and score. Ranks are written and cleared only in
    // the dosListas layout.
    for (int i = 0; i < kFilas && i < static_cast<int>(filas.size()); ++i) {
        Transform* fila = filas[static_cast<std::size_t>(i)].get();
        if (!fila) continue;
        TextMesh* posicion = Texto(*fila, 0);
        TextMesh* nombre = Texto(*fila, 1);
        TextMesh* puntos = Texto(*fila, 2);
        if (i >= cantidad) {
            Escribir(nombre, "");
            Escribir(puntos, "");
            if (dosListas) Escribir(posicion, "");
            continue;
        }
        const LogrosRecords::Resultado& r = resultados[static_cast<std::size_t>(i)];
        if (r.posicion < 0) continue;
        Escribir(nombre, r.usuario);
        Escribir(puntos, std::to_string(r.record));
        if (dosListas) Escribir(posicion, std::to_string(r.posicion));
        const bool soyYo = nombre && nombre->text == miNombre;
        // White has to be set as well, because a row that was the player's in an earlier answer
        // would otherwise stay yellow.
        for (TextMesh* t : {posicion, nombre, puntos}) Colorear(t, soyYo ? kAmarillo : Color::White());
        if (soyYo && vista->seleccion) {
            encontrado = true;
            Transform& marca = *vista->seleccion;
            // The world position is copied first to bring the marker to the row; then local x and
            // y are overwritten, so only local z still follows the row.
            marca.setPosition(fila->position());
            platform::Vector3 local = marca.localPosition();
            local.x = 0;
            local.y = kAlturaSeleccion;
            marca.setLocalPosition(local);
        }
    }
    if (cantidad > 0 && encontrado) Activar(vista->seleccion, true);
    if (logs)
        for (const auto& r : resultados) Log::Info("+++ USER:", r.usuario, " SCORE:", r.record);
}

// Requests the table named by the event rather than that of the player's current level, as the two
// may differ by now. The score itself is only logged.
void ManagerLeaderboard::OnRecordSubido(LogrosRecords* sender, int miScoreRecibido, const std::string& tabla) {
    if (Debugs::Logging()) {
        Log::Info("OnRecordSubido");
        Log::Info("MiRecord:", miScoreRecibido, "En Tabla: ", tabla);
    }
    if (LogrosRecords* records = sender ? sender : LogrosRecords::instance.get())
        records->ObtenerResultadosAlrededorMioConTop(tabla, kFilas);
}

}  // namespace game
