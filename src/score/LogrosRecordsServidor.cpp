/*
 * Keeps scores and achievements on a records server and survives its absence. Requests become
 * worker jobs on a shared Conexion: a post is written to the outbox, then sent if the server is up
 * and the player is registered, and each table read is kept as a copy for later outages. Cerrar
 * packs what a job learnt into an Informe, and Recibir or FinDeReintento applies it to the
 * component's own fields, from which Update decides when to retry. Apart from the closing flag,
 * Conexion belongs to the worker once Awake has submitted its first job.
 */
#include "score/LogrosRecordsServidor.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <random>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "records/Client.h"
#include "records/Outbox.h"
#include "records/SecretFile.h"
#include "records/Validation.h"

namespace game {

namespace {

using records::Outbox;

// What the display always asks for; tables fetched ahead are kept at this size.
constexpr int kResultadosPorTabla = 13;
// Posts sent by one retry; more wait for the next one, so no single answer keeps a frame waiting long.
constexpr int kEnviosPorReintento = 8;
// Names tried after the asked one is taken.
constexpr int kVariantesDelNombre = 3;
// Hexadecimal digits, so four give 65536 different suffixes for one name.
constexpr int kCifrasDelSufijo = 4;

// Wall clock seconds, because the stamp is stored with a kept table and has to mean the same in a
// later run; a steady clock would not.
std::int64_t Ahora() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// `name` cut so that "-" and the suffix still fit, then the suffix.
std::string ConSufijo(const std::string& name) {
    std::random_device random;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string suffix = "-";
    for (int i = 0; i < kCifrasDelSufijo; ++i) suffix += kHex[random() & 0xF];
    std::string base;
    int characters = 0;
    for (char c : name) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so the cut
        // falls between characters. With a limit of 20 and the 5 characters of the suffix, the
        // 16th character ends the loop and 15 stay.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 &&
            ++characters > records::kMaxNameCharacters - static_cast<int>(suffix.size()))
            break;
        base += c;
    }
    return base + suffix;
}

std::vector<LogrosRecords::Resultado> Resultados(const records::Listing& listing) {
    std::vector<LogrosRecords::Resultado> out;
    out.reserve(listing.entries.size());
    for (const records::Entry& e : listing.entries) out.push_back({e.name, e.score, e.position});
    return out;
}

}  // namespace

// What one job hands to the frame thread: plain values, so the component never has to look into
// Conexion while the worker uses it.
struct LogrosRecordsServidor::Informe {
    std::vector<std::string> avisos;
    std::string nombre;  // as registered; empty while unknown
    int enEspera = 0;
    int reintentarTras = 0;  // the server's Retry-After, seconds
    int enviados = 0;        // posts that left the outbox in this job
    bool caido = false;
    // Registration was refused for good or the address is unusable; retries for waiting posts
    // stop.
    bool detenido = false;
    bool pendientes = false;  // the server answers and posts still wait: send them soon
};

// The worker's side: the client, the outbox, the secret file and what the last exchanges found.
struct LogrosRecordsServidor::Conexion {
    std::string url;
    // Stays as asked even when the server registers a variant; the stored identity is matched
    // against it.
    std::string pedido;  // the name the player asked for
    std::filesystem::path carpeta;
    // Written by the frame thread while jobs may be running, hence atomic. Jobs test it before
    // each new exchange; a request already under way is not cut short.
    std::atomic<bool> cerrando{false};
    std::unique_ptr<records::Client> client;
    std::unique_ptr<Outbox> outbox;
    // Empty when the folder could not be made; the player then registers without keeping the
    // secret.
    std::optional<records::SecretFile> secretos;
    std::optional<records::SecretFile::Identity> identidad;
    // Result of the latest exchange. While true, new posts and table reads skip the network, and
    // the retry job is what finds out that the server is back.
    bool caido = false;
    // Limits the log to one line per outage; Responde clears it.
    bool avisadoCaido = false;
    // Nothing in Conexion sets this back to false, so it lasts as long as the object.
    bool detenido = false;
    bool avisadoSinEnvios = false;
    int reintentarTras = 0;
    int enviados = 0;
    std::vector<std::string> avisos;

    void Avisar(std::string linea) { avisos.push_back(std::move(linea)); }

    // Ends a job: moves the collected warnings out and resets the per-job values, so the next
    // report doesn't repeat them. Call it once per job, after its last exchange.
    Informe Cerrar() {
        Informe i;
        i.avisos = std::move(avisos);
        avisos.clear();
        i.nombre = identidad ? identidad->name : std::string();
        if (outbox) {
            auto n = outbox->Count(url);
            // A count that cannot be read is reported as 0, which means no retry is scheduled for
            // those posts.
            i.enEspera = n ? *n.value : 0;
        }
        i.reintentarTras = std::exchange(reintentarTras, 0);
        i.enviados = std::exchange(enviados, 0);
        i.caido = caido;
        i.detenido = detenido;
        // Needs an identity too: without one Vaciar sends nothing, and asking for a quick retry
        // would be pointless.
        i.pendientes = !caido && !detenido && identidad && i.enEspera > 0;
        return i;
    }

    void Caido(const std::string& haciendo, const std::string& porque, int reintentarTrasSegundos) {
        caido = true;
        // Several failures may fall into one job; the longest wait the server asked for wins.
        reintentarTras = std::max(reintentarTras, reintentarTrasSegundos);
        if (avisadoCaido) return;
        avisadoCaido = true;
        Avisar("records: " + url + " is unavailable to " + haciendo + " (" + porque + "); " +
               (outbox ? "scores wait in the outbox and leaderboards show the last copy received"
                       : "leaderboards show nothing until it answers"));
    }
    // For any reply from the server, a refusal included: it shows that the server can be reached.
    void Responde() {
        if (avisadoCaido) Avisar("records: " + url + " answers again");
        caido = avisadoCaido = false;
    }

    void Abrir() {
        std::string error;
        if (!CrearCarpeta(carpeta, error)) {
            Avisar("records: " + error + "; scores for " + url + " are sent without being kept");
        } else {
            auto opened = Outbox::Open(carpeta / kArchivoEnvios);
            if (opened)
                outbox = std::move(*opened.value);
            else
                Avisar("records: " + opened.message + "; scores for " + url + " are sent without being kept");
            secretos.emplace(carpeta / kArchivoSecreto);
        }
        // No client means an unusable address. The outbox was opened all the same, so copies kept
        // under that address can still be read.
        if (!client) return;
        // What an earlier game could not send goes first.
        if (Registrar(true)) Vaciar(kEnviosPorReintento);
    }

    // Makes sure the player has a name and secret on the server; false when not (now).
    bool Registrar(bool aunqueCaido) {
        // Cheap to call before every exchange: once there is an identity it returns at once. With
        // aunqueCaido false a server known to be down is not asked again; only opening, retries
        // and a renewed registration pass true.
        if (identidad) return true;
        if (!client || detenido || cerrando || (caido && !aunqueCaido)) return false;
        if (secretos) {
            std::string nota;
            auto kept = secretos->Find(url, nota);
            if (!nota.empty()) Avisar(nota);
            // A name chosen since then is a new registration; the old one keeps its scores.
            if (kept && kept->requested == pedido) {
                identidad = std::move(kept);
                return true;
            }
        }
        std::string candidato = pedido;
        // One try with the asked name plus kVariantesDelNombre more, so four requests at most.
        for (int intento = 0; intento <= kVariantesDelNombre; ++intento) {
            auto r = client->Register(candidato);
            if (r) {
                Responde();
                identidad = records::SecretFile::Identity{r.value.name, r.value.secret, pedido};
                if (candidato != pedido)
                    Avisar("records: the name '" + pedido + "' is taken on " + url + "; playing there as '" +
                           r.value.name + "'");
                std::string error;
                // Failing to save is not fatal: the identity in memory serves for the rest of this
                // run.
                if (!secretos || !secretos->Save(url, *identidad, error))
                    Avisar("records: cannot keep the secret for " + url + (error.empty() ? "" : ": " + error) +
                           "; this name is lost for later games");
                return true;
            }
            // No answer says nothing about the name, so the loop ends without setting detenido and
            // a later retry can register.
            if (r.outcome == records::Outcome::unavailable) {
                Caido("register '" + candidato + "'", r.message, r.retryAfterSeconds);
                return false;
            }
            // 409 means the name is taken and is worth another candidate. Any other refusal would
            // come back for the same request, so registration stops for good.
            if (r.status != 409) {
                detenido = true;
                Avisar("records: " + url + " refused the name '" + candidato + "' (" + r.message +
                       "); no score is sent there");
                return false;
            }
            Responde();
            // Built from the asked name rather than the last candidate, so suffixes do not pile
            // up.
            candidato = ConSufijo(pedido);
        }
        detenido = true;
        Avisar("records: the name '" + pedido + "' and the variants tried are taken on " + url +
               "; no score is sent there (choose another name in \"" + kClaveNombre + "\")");
        return false;
    }

    // A secret the server no longer knows (its database was replaced): forget it and register again.
    void Olvidar() {
        Avisar("records: " + url + " no longer knows this player's secret; registering again");
        std::string error;
        // The stored secret has to go before Registrar runs again, or Find would hand the rejected
        // one back.
        if (secretos && !secretos->Forget(url, error)) Avisar("records: " + error);
        identidad.reset();
    }

    // The first two mean that the server has settled the post and it is no longer kept; enEspera
    // means that it was not settled.
    enum class Envio { enviado, rechazado, enEspera };

    // Sends one post and settles it. mejor is written only when a score is accepted, so the caller
    // sets it beforehand to the value it wants otherwise. otraVez marks the single repetition
    // after a new registration.
    Envio Enviar(const Outbox::Post& post, int& mejor, bool otraVez = false) {
        if (!identidad || cerrando) return Envio::enEspera;
        const bool esRecord = post.kind == Outbox::Kind::score;
        // Both kinds of reply are brought into this one shape, so outage, lost secret and refusal
        // are handled once below.
        records::Reply<int> r;
        if (esRecord) {
            r = client->PostScore(identidad->secret, post.name, post.score);
        } else {
            auto u = client->Unlock(identidad->secret, post.name);
            r.outcome = u.outcome;
            r.status = u.status;
            r.message = u.message;
            r.retryAfterSeconds = u.retryAfterSeconds;
        }
        if (r.outcome == records::Outcome::unavailable) {
            Caido(esRecord ? "send a score" : "unlock an achievement", r.message, r.retryAfterSeconds);
            return Envio::enEspera;
        }
        Responde();
        // 401 concerns the player's secret, not the post, so the post stays in the outbox while a
        // new identity is obtained.
        if (r.status == 401) {
            if (otraVez) {
                // Refused again with a fresh secret: the server is in trouble, not this post.
                Caido("accept this player", r.message, 0);
                return Envio::enEspera;
            }
            Olvidar();
            if (!Registrar(true)) return Envio::enEspera;
            return Enviar(post, mejor, true);
        }
        // Accepted or refused, the answer is final. A refused post left in the outbox would be
        // sent again at every retry.
        Quitar(post);
        ++enviados;
        if (r) {
            if (esRecord) mejor = r.value;
            return Envio::enviado;
        }
        Avisar("records: " + url + " refused " +
               (esRecord ? "the score " + std::to_string(post.score) + " for " + post.name
                         : "the achievement '" + post.name + "'") +
               " (" + r.message + "); it is dropped");
        return Envio::rechazado;
    }

    void Quitar(const Outbox::Post& post) {
        // Id 0 marks a post that was never written down, so there is nothing to remove.
        if (!outbox || post.id == 0) return;
        if (auto removed = outbox->Remove(post); !removed) Avisar("records: " + removed.message);
    }

    // A post written down first (when the outbox works), then sent unless the server is known to be down.
    Outbox::Post Anotar(Outbox::Kind kind, const std::string& name, int score) {
        // Starts with id 0 and keeps it when there is no outbox, no client, or the write fails.
        // Callers read post.id to know whether the post will survive a failed send.
        Outbox::Post post{0, kind, name, score};
        if (outbox && client) {
            auto added = outbox->Add(url, kind, name, score);
            if (added)
                post = std::move(*added.value);
            else
                Avisar("records: " + added.message + "; it is sent without being kept");
        }
        return post;
    }

    void Vaciar(int limite) {
        if (!outbox || !identidad) return;
        auto waiting = outbox->Pending(url, limite);
        if (!waiting) {
            Avisar("records: " + waiting.message);
            return;
        }
        // Stops at the first post that has to wait, since the next would meet the same trouble. A
        // refused post does not stop the loop, as it has already left the outbox.
        for (const Outbox::Post& post : *waiting.value) {
            int mejor = 0;
            if (caido || cerrando || Enviar(post, mejor) == Envio::enEspera) break;
        }
    }

    // Tells a refusal, which is a real answer with no rows, from silence, for which the caller
    // falls back to the kept copy.
    enum class Lectura { enVivo, rechazada, sinRespuesta };

    Lectura Tabla(const std::string& tabla, int cuantos, records::Listing& listing, bool otraVez = false) {
        if (!client || caido || cerrando) return Lectura::sinRespuesta;
        // The result is ignored on purpose: a player without identity can still read the table
        // with an empty secret. If registering has just found the server down, the next line saves
        // a second futile request.
        Registrar(false);
        if (caido) return Lectura::sinRespuesta;
        auto r = client->Table(tabla, cuantos, identidad ? std::string_view(identidad->secret) : std::string_view());
        if (r.outcome == records::Outcome::unavailable) {
            Caido("read a leaderboard", r.message, r.retryAfterSeconds);
            return Lectura::sinRespuesta;
        }
        Responde();
        // The secret is dropped and the read repeated once; otraVez keeps a server that goes on
        // answering 401 from causing endless calls.
        if (r.status == 401 && identidad && !otraVez) {
            Olvidar();
            return Tabla(tabla, cuantos, listing, true);
        }
        if (!r) {
            Avisar("records: " + url + " refused the leaderboard " + tabla + " (" + r.message + ")");
            return Lectura::rechazada;
        }
        listing = std::move(r.value);
        // Each live answer replaces what an outage would show. Failing to keep it costs a warning,
        // not the answer.
        if (outbox)
            if (auto kept = outbox->Keep(url, tabla, listing, Ahora()); !kept) Avisar("records: " + kept.message);
        return Lectura::enVivo;
    }

    // The better of `record`, what waits for `tabla`, and the player's row in the kept copy.
    int MejorConocido(const std::string& tabla, int record) {
        // Used while the server cannot say the best itself. Posting 300 with 450 waiting and 400
        // in the kept copy gives 450. Lookups that fail are passed over, so the result is never
        // below record.
        int mejor = record;
        if (!outbox) return mejor;
        if (auto waiting = outbox->Waiting(url, tabla); waiting && *waiting.value) mejor = std::max(mejor, **waiting.value);
        auto kept = outbox->Kept(url, tabla);
        if (kept && *kept.value) {
            // Rows carry the registered name, which may be a variant; the asked name is the best
            // guess until registration.
            const std::string& mine = identidad ? identidad->name : pedido;
            for (const records::Entry& e : (*kept.value)->listing.entries)
                if (e.name == mine) mejor = std::max(mejor, e.score);
        }
        return mejor;
    }
};

void LogrosRecordsServidor::Awake() {
    ServicioDeRecords::Awake();
    conexion_ = std::make_shared<Conexion>();
    Conexion& c = *conexion_;
    c.pedido = nombre_;
    c.carpeta = carpeta();
    std::string problema;
    if (auto url = records::Client::NormalizeUrl(servidor, problema)) {
        // The normalised address is also the key for secrets, posts and kept tables, so two
        // spellings that normalise alike share them.
        c.url = *url;
        c.client = std::make_unique<records::Client>(c.url);
        if (records::Client::SendsInClear(c.url))
            platform::Log::Warning("records: ", c.url,
                                   " is plain http to another machine: the player's secret and scores cross the "
                                   "network unencrypted (an https:// server avoids that)");
    } else {
        platform::Log::Error("records: the server '", servidor, "' cannot be used: ", problema,
                             "; leaderboards stay empty");
        // Without a client every exchange is skipped. Marking it both down and stopped makes reads
        // use the kept copy and keeps registration from being tried.
        c.url = servidor;
        c.caido = c.detenido = true;
    }
    // Opening sends what an earlier game left waiting: it counts as the first retry.
    reintentando_ = true;
    // Submitted before any request, so the outbox and identity are there for later jobs. The
    // second function only clears the flag; left set, it would block every further retry.
    trabajador().Submit(
        [this, c = conexion_] {
            c->Abrir();
            return [this, informe = c->Cerrar()] { FinDeReintento(informe); };
        },
        [this] { reintentando_ = false; });
}

void LogrosRecordsServidor::Update() {
    ServicioDeRecords::Update();
    // A server that did not answer is tried again even when nothing waits, so leaderboards come back live.
    if (!reintentando_ && (caido_ || (enEspera_ > 0 && !detenido_)) &&
        platform::Time::unscaledTimeAsDouble() >= reintentoEn_)
        Reintentar();
}

void LogrosRecordsServidor::OnDestroy() {
    // Queued jobs still write their posts down, but nothing more goes over the network.
    if (conexion_) conexion_->cerrando = true;
    ServicioDeRecords::OnDestroy();
}

// Runs on the frame thread after each job that talked to the server. Its order matters: the old
// caido_ is remembered before it is overwritten, because only a change of state starts or resets
// the wait.
void LogrosRecordsServidor::Recibir(const Informe& informe) {
    for (const std::string& aviso : informe.avisos) platform::Log::Warning(aviso);
    if (!informe.nombre.empty()) nombre_ = informe.nombre;
    enEspera_ = informe.enEspera;
    detenido_ = informe.detenido;
    const bool estabaCaido = caido_;
    caido_ = informe.caido;
    const double ahora = platform::Time::unscaledTimeAsDouble();
    if (caido_) {
        // Only the step from up to down sets the time. Ordinary requests made during an outage
        // also report it, and if each moved the time forward the retry might never come.
        if (!estabaCaido) reintentoEn_ = ahora + std::max<double>(espera_, informe.reintentarTras);
        return;
    }
    if (estabaCaido) espera_ = kPrimeraEspera;
    // Posts wait though the server answers: at once while sending moves them, else after the current wait.
    if (informe.pendientes) reintentoEn_ = informe.enviados > 0 ? ahora : ahora + espera_;
}

void LogrosRecordsServidor::Reintentar() {
    reintentando_ = true;
    trabajador().Submit(
        [this, c = conexion_] {
            // When down, one exchange tests the server: registering if there is no identity yet,
            // otherwise a health request. Registering may succeed from the secret file alone, and
            // then caido stays true until a later retry.
            if (c->caido) {
                if (!c->identidad && !c->detenido) {
                    c->Registrar(true);
                } else if (c->client && !c->cerrando) {
                    auto health = c->client->Health();
                    if (health)
                        c->Responde();
                    else
                        c->Caido("answer", health.message, health.retryAfterSeconds);
                }
            } else {
                c->Registrar(true);
            }
            // A server found back in this same job gets its waiting posts straight away.
            if (!c->caido) c->Vaciar(kEnviosPorReintento);
            return [this, informe = c->Cerrar()] { FinDeReintento(informe); };
        },
        [this] { reintentando_ = false; });
}

// Ends both the opening job and the retries, and is the place where the wait grows; reports of
// ordinary requests leave it as it is.
void LogrosRecordsServidor::FinDeReintento(const Informe& informe) {
    reintentando_ = false;
    const double ahora = platform::Time::unscaledTimeAsDouble();
    // Comes first because it may reset espera_ and set reintentoEn_; the code below then overrides
    // the time where a retry achieved nothing.
    Recibir(informe);
    if (caido_) {
        // The longer of both waits counts. With espera_ at 10 and a Retry-After of 30 the next try
        // is 30 seconds away, and espera_ then becomes 20, up to kEsperaMaxima.
        reintentoEn_ = ahora + std::max<double>(espera_, informe.reintentarTras);
        espera_ = std::min(espera_ * 2, kEsperaMaxima);
    } else if (informe.pendientes && informe.enviados == 0) {
        // The server answers but nothing left the outbox: not again at once.
        reintentoEn_ = ahora + espera_;
        espera_ = std::min(espera_ * 2, kEsperaMaxima);
    }
}

void LogrosRecordsServidor::GuardarLogros() {
    // Tries now, without regard to reintentoEn_, unless a retry is already queued or running.
    if (!reintentando_) Reintentar();
}

void LogrosRecordsServidor::InicializarLogros() {}

// One job per table, so the loading bar moves as each is done. The rows are not passed on: reading
// them leaves a copy in the outbox for a later outage.
void LogrosRecordsServidor::InicializarTablas(const std::vector<InfoTabla>& tablas) {
    for (const InfoTabla& t : tablas) {
        if (!records::LevelOfTable(t.nombre)) {
            platform::Log::Warning("records: no leaderboard is named '", t.nombre, "'; it is skipped");
            continue;
        }
        const std::string tabla = t.nombre;
        // Found whether the server answered or not: the loading scene must not wait for a dead server.
        trabajador().Submit(
            [this, c = conexion_, tabla] {
                records::Listing listing;
                c->Tabla(tabla, kResultadosPorTabla, listing);
                return [this, tabla, informe = c->Cerrar()] {
                    // The report is applied before the event, so listeners act on the current
                    // connection state; the other completions keep this order too.
                    Recibir(informe);
                    OnTablaEncontrada(this, tabla);
                };
            },
            [this, tabla] { OnTablaEncontrada(this, tabla); });
    }
}

void LogrosRecordsServidor::ObtenerResultadosAlrededorMioConTop(const std::string& tabla, int resultadosQueQuiero) {
    // Answer for a job that yields no completion of its own: no rows, marked as not live.
    auto vacia = [this, tabla] {
        guardados_ = true;
        OnResultadosObtenidos(this, {}, false, tabla);
    };
    if (!records::LevelOfTable(tabla)) {
        platform::Log::Warning("records: no leaderboard is named '", tabla, "'");
        trabajador().Submit([this, tabla] {
            return [this, tabla] {
                // A table that does not exist has no earlier copy, so its empty answer is not
                // marked as one.
                guardados_ = false;
                OnResultadosObtenidos(this, {}, false, tabla);
            };
        });
        return;
    }
    const int cuantos = std::clamp(resultadosQueQuiero, 1, records::kMaxListing);
    trabajador().Submit(
        [this, c = conexion_, tabla, cuantos] {
            records::Listing listing;
            bool guardada = false;
            switch (c->Tabla(tabla, cuantos, listing)) {
                // A refusal ends here with an empty listing and is not replaced by the old copy,
                // since the server did answer.
                case Conexion::Lectura::enVivo:
                case Conexion::Lectura::rechazada: break;
                case Conexion::Lectura::sinRespuesta:
                    // Set even if no copy turns up: the display then shows an empty table marked
                    // as not live.
                    guardada = true;
                    if (c->outbox)
                        if (auto kept = c->outbox->Kept(c->url, tabla); kept && *kept.value)
                            listing = std::move((*kept.value)->listing);
                    break;
            }
            return [this, tabla, guardada, informe = c->Cerrar(), resultados = Resultados(listing),
                    combinada = listing.combined] {
                Recibir(informe);
                // Must precede the event, so that listeners asking about these results find the
                // flag that belongs to them.
                guardados_ = guardada;
                OnResultadosObtenidos(this, resultados, combinada, tabla);
            };
        },
        vacia);
}

void LogrosRecordsServidor::SubirRecord(const std::string& tabla, int record) {
    if (!records::LevelOfTable(tabla) || !records::IsScore(record)) {
        platform::Log::Warning("records: the score ", record, " for '", tabla, "' cannot be sent");
        // Still announced, through the worker, so whoever waits for the result of this score gets
        // one in its turn.
        trabajador().Submit([this, tabla, record] {
            return [this, tabla, record] { AnunciarRecord({tabla, record, record, false}); };
        });
        return;
    }
    trabajador().Submit(
        [this, c = conexion_, tabla, record] {
            // Written down before sending: if the game ends in the middle of the exchange, the
            // next start finds the post and sends it.
            const Outbox::Post post = c->Anotar(Outbox::Kind::score, tabla, record);
            int mejor = record;
            auto envio = Conexion::Envio::enEspera;
            if (!c->caido && c->Registrar(false)) envio = c->Enviar(post, mejor);
            // Waiting is announced only for a post that is really in the outbox. With id 0 nothing
            // will send it later, and the score is announced as its own best.
            const bool enEspera = envio == Conexion::Envio::enEspera && post.id != 0;
            if (enEspera) mejor = c->MejorConocido(tabla, record);
            // Said once per run, and only with a client, as an unusable address was already
            // reported in Awake.
            if (envio == Conexion::Envio::enEspera && post.id == 0 && c->client && !c->avisadoSinEnvios) {
                c->avisadoSinEnvios = true;
                c->Avisar("records: a score that could not be sent is lost: there is no outbox to keep it");
            }
            return [this, tabla, record, mejor, enEspera, informe = c->Cerrar()] {
                Recibir(informe);
                AnunciarRecord({tabla, record, mejor, enEspera});
            };
        },
        [this, tabla, record] { AnunciarRecord({tabla, record, record, true}); });
}

void LogrosRecordsServidor::MarcarLogroCompletado(const std::string& idLogro) {
    if (!records::LevelOfAchievement(idLogro)) {
        platform::Log::Warning("records: no achievement is named '", idLogro, "'");
        return;
    }
    // No second function here: no event follows an unlock, so nobody waits if the job gives no
    // completion.
    trabajador().Submit([this, c = conexion_, idLogro] {
        const Outbox::Post post = c->Anotar(Outbox::Kind::achievement, idLogro, 0);
        // Enviar needs the variable, but for an achievement it is never written.
        int mejor = 0;
        if (!c->caido && c->Registrar(false)) c->Enviar(post, mejor);
        return [this, informe = c->Cerrar()] { Recibir(informe); };
    });
}

}  // namespace game
