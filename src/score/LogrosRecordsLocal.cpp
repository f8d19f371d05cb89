/*
 * Answers the game's leaderboard and achievement requests from a local file. Each valid request
 * becomes a job for the worker, which uses the shared Almacen and returns a completion; the
 * completion touches the component and raises the event. The job that opens the file is submitted
 * in Awake, ahead of the requests. When the file or the player's row is not available, table and
 * score requests still get an answer built from the request itself, while achievements change
 * nothing.
 */
#include "score/LogrosRecordsLocal.h"

#include <algorithm>
#include <optional>
#include <random>

#include "platform/core/Log.h"
#include "records/Store.h"
#include "records/Validation.h"

namespace game {

namespace {

// A hash no secret has: a player of the local file signs nothing.
std::string SinSecreto() {
    // Draws 64 hexadecimal digits, four random bits each; the mask keeps the index within 0..15.
    std::random_device random;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hash;
    for (int i = 0; i < 64; ++i) hash += kHex[random() & 0xF];
    return hash;
}

std::vector<LogrosRecords::Resultado> Resultados(const records::Listing& listing) {
    std::vector<LogrosRecords::Resultado> out;
    out.reserve(listing.entries.size());
    for (const records::Entry& e : listing.entries) out.push_back({e.name, e.score, e.position});
    return out;
}

// Called from completions. An empty line means that Fallo chose to stay quiet, so nothing is
// logged.
void Avisar(const std::string& linea) {
    if (!linea.empty()) platform::Log::Warning(linea);
}

}  // namespace

// The worker's side: the open file and this player's row in it.
struct LogrosRecordsLocal::Almacen {
    std::filesystem::path carpeta;
    std::string nombre;
    std::unique_ptr<records::Store> store;
    // Set once the player's row was found or added; empty after a failure in Abrir, even if the
    // file itself opened.
    std::optional<records::Player> jugador;
    // A failure was logged and nothing has succeeded since: the next ones stay quiet.
    bool callado = false;

    // Jobs must test this before they dereference store or jugador.
    bool listo() const { return store && jugador; }
    std::string archivo() const { return (carpeta / kArchivo).string(); }
    // The line to log for a failed operation, once until one succeeds again.
    std::string Fallo(const std::string& haciendo, const std::string& porque) {
        // Two failures in a row give one line and one empty string; after an Exito the next
        // failure is reported again.
        if (callado) return {};
        callado = true;
        return "records: cannot " + haciendo + " in '" + archivo() + "': " + porque;
    }
    void Exito() { callado = false; }

    // Works in three steps, folder, file, player row, and stops at the first that fails. The
    // returned line is empty on success.
    std::string Abrir() {
        std::string error;
        if (!CrearCarpeta(carpeta, error)) return Fallo("keep records", error + "; leaderboards stay empty");
        auto opened = records::OpenStore(archivo());
        if (!opened) return Fallo("open the records", opened.message + "; leaderboards stay empty");
        store = std::move(*opened.value);
        auto found = store->FindPlayerByName(nombre);
        // Only "not found" leads to adding a row; another error goes on to the failure below, so a
        // read problem cannot create a second player.
        if (!found && found.error == records::StoreError::notFound) {
            found = store->AddPlayer(nombre, SinSecreto());
            // Another game on the same file registered it meanwhile.
            if (!found && found.error == records::StoreError::conflict) found = store->FindPlayerByName(nombre);
        }
        if (!found) return Fallo("register the player", found.message + "; leaderboards stay empty");
        jugador = *found.value;
        return {};
    }
};

void LogrosRecordsLocal::Awake() {
    ServicioDeRecords::Awake();
    // Jobs hold their own shared_ptr to this object, so it lives on until the last of them is
    // gone.
    almacen_ = std::make_shared<Almacen>();
    almacen_->carpeta = carpeta();
    almacen_->nombre = nombre_;
    trabajador().Submit([a = almacen_] {
        std::string linea = a->Abrir();
        return [linea] { Avisar(linea); };
    });
}

// Nothing is left to flush: MarcarLogroCompletado already submits each unlock to the store by
// itself.
void LogrosRecordsLocal::GuardarLogros() {}

void LogrosRecordsLocal::InicializarLogros() {
    trabajador().Submit([this, a = almacen_]() -> platform::WorkerThread::Completion {
        if (!a->listo()) return {};
        auto unlocked = a->store->Achievements(*a->jugador);
        if (!unlocked) {
            std::string linea = a->Fallo("read the achievements", unlocked.message);
            return [linea] { Avisar(linea); };
        }
        a->Exito();
        // Replaces the whole list with the file's answer. After a failed read the previous list
        // stays.
        return [this, logros = std::move(*unlocked.value)]() mutable { logros_ = std::move(logros); };
    });
}

void LogrosRecordsLocal::InicializarTablas(const std::vector<InfoTabla>& tablas) {
    std::vector<std::string> validas;
    for (const InfoTabla& t : tablas) {
        if (records::LevelOfTable(t.nombre))
            validas.push_back(t.nombre);
        else
            platform::Log::Warning("records: no leaderboard is named '", t.nombre, "'; it is skipped");
    }
    // With no valid name there is no job and no event at all, so a caller that counts tables must
    // cope with zero answers.
    if (validas.empty()) return;
    // The local file holds every table already: they are found once the file has been tried.
    auto encontrar = [this, validas] {
        for (const std::string& t : validas) OnTablaEncontrada(this, t);
    };
    // The same completion is given as the job's result and as Submit's second argument, so either
    // way the tables are announced, in the order they were asked for.
    trabajador().Submit([encontrar] { return encontrar; }, encontrar);
}

void LogrosRecordsLocal::ObtenerResultadosAlrededorMioConTop(const std::string& tabla, int resultadosQueQuiero) {
    // The empty answer still carries the table's name, so a listener can tell which request it
    // belongs to.
    auto vacia = [this, tabla] { OnResultadosObtenidos(this, {}, false, tabla); };
    if (!records::LevelOfTable(tabla)) {
        platform::Log::Warning("records: no leaderboard is named '", tabla, "'");
        // Even a wrong name is answered through the worker, which keeps the answer in line with
        // those of earlier requests instead of raising it inside this call.
        trabajador().Submit([vacia] { return vacia; }, vacia);
        return;
    }
    // A request for 0 or fewer rows becomes 1, and a larger one than the store lists is cut to
    // kMaxListing.
    const int cuantos = std::clamp(resultadosQueQuiero, 1, records::kMaxListing);
    trabajador().Submit(
        [this, a = almacen_, tabla, cuantos, vacia]() -> platform::WorkerThread::Completion {
            if (!a->listo()) return vacia;
            auto listing = a->store->Around(tabla, &*a->jugador, cuantos);
            if (!listing) {
                std::string linea = a->Fallo("read the leaderboard " + tabla, listing.message);
                return [linea, vacia] {
                    Avisar(linea);
                    vacia();
                };
            }
            a->Exito();
            // The rows are converted here, on the worker, so the completion owns plain copies and
            // needs nothing from the store.
            return [this, tabla, resultados = Resultados(*listing.value), combinada = listing.value->combined] {
                OnResultadosObtenidos(this, resultados, combinada, tabla);
            };
        },
        vacia);
}

void LogrosRecordsLocal::SubirRecord(const std::string& tabla, int record) {
    // Fallback answer: the posted score stands in as the player's best, and the last value says
    // that nothing is waiting to be sent.
    auto tal = [this, tabla, record] { AnunciarRecord({tabla, record, record, false}); };
    if (!records::LevelOfTable(tabla) || !records::IsScore(record)) {
        platform::Log::Warning("records: the score ", record, " for '", tabla, "' cannot be kept");
        trabajador().Submit([tal] { return tal; }, tal);
        return;
    }
    trabajador().Submit(
        [this, a = almacen_, tabla, record, tal]() -> platform::WorkerThread::Completion {
            if (!a->listo()) return tal;
            auto best = a->store->PostScore(tabla, *a->jugador, record);
            if (!best) {
                std::string linea = a->Fallo("keep the score for " + tabla, best.message);
                return [linea, tal] {
                    Avisar(linea);
                    tal();
                };
            }
            a->Exito();
            // Score and best can differ: if 300 is posted and the store answers 500, listeners get
            // both numbers.
            return [this, tabla, record, mejor = *best.value] { AnunciarRecord({tabla, record, mejor, false}); };
        },
        tal);
}

void LogrosRecordsLocal::MarcarLogroCompletado(const std::string& idLogro) {
    if (!records::LevelOfAchievement(idLogro)) {
        platform::Log::Warning("records: no achievement is named '", idLogro, "'");
        return;
    }
    trabajador().Submit([this, a = almacen_, idLogro]() -> platform::WorkerThread::Completion {
        if (!a->listo()) return {};
        auto unlocked = a->store->Unlock(*a->jugador, idLogro);
        if (!unlocked) {
            std::string linea = a->Fallo("keep the achievement " + idLogro, unlocked.message);
            return [linea] { Avisar(linea); };
        }
        a->Exito();
        return [this, idLogro] {
            // Unlocking the same achievement again must not list it twice.
            if (std::find(logros_.begin(), logros_.end(), idLogro) == logros_.end()) logros_.push_back(idLogro);
        };
    });
}

}  // namespace game
