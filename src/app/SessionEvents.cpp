/*
 * Turns the game's own events into running counts and, while a log is open, into JSON lines.
 * Attach subscribes the handlers, which run inside the frame and mostly count and write at once. A
 * death or a passed time arch is only flagged there and settled in EndFrame, since the rest of the
 * frame can still add to it or alter it. Doors, trap cubes and arrows are polled in EndFrame and
 * compared with the values last seen. The caller therefore runs Attach first and then EndFrame
 * after every frame.
 */
#include "app/SessionEvents.h"

#include <type_traits>

#include "app/GameSession.h"
#include "app/JsonLinesFile.h"
#include "app/PlayerContactWatch.h"
#include "enemies/ControladorDisparoDron.h"
#include "enemies/ControladorDron.h"
#include "enemies/ControladorGusano.h"
#include "enemies/ControladorLaser.h"
#include "enemies/ControladorMina.h"
#include "enemies/ControladorMortero.h"
#include "enemies/ControladorOjoAsesino.h"
#include "enemies/ControladorTorreta.h"
#include "flow/PlayerVR.h"
#include "menu/BotonMenu.h"
#include "menu/ControladorMenu.h"
#include "menu/LanguageManager.h"
#include "mechanisms/ControladorObstaculos2.h"
#include "mechanisms/ControladorObstaculos27Fixed.h"
#include "mechanisms/ControladorObstaculos30.h"
#include "mechanisms/ControladorObstaculos8.h"
#include "mechanisms/RotacionEnCadena.h"
#include "mechanisms/abrirPuertaSiMeAcerco.h"
#include "mechanisms/alargarContadorTiempo.h"
#include "mechanisms/lanzarCubosTrampa.h"
#include "mechanisms/pulsadorAbreLaPuerta.h"
#include "mechanisms/sorteraPulsadorQueMeAbre.h"
#include "score/LogrosRecords.h"
#include "score/Puntos.h"
#include "score/ServicioDeRecords.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "track/ManagerTramos.h"
#include "track/Obstaculo.h"
#include "track/Tramo.h"
#include "weapons/CrossbowShoot.h"

namespace game {

namespace {

// The module a refilled segment shows: a kind name, "checkpoint" for the arch, "empty" for none.
nlohmann::ordered_json Module(const Tramo* tramo) {
    if (!tramo) return {{"module", "empty"}};
    // The arch is tested first, so a segment with both an active arch and an active obstacle
    // reports "checkpoint" and leaves out the obstacle's design.
    if (tramo->obstaculoCheckPoint && tramo->obstaculoCheckPoint->activeSelf()) return {{"module", "checkpoint"}};
    for (const auto& o : tramo->obstaculos)
        if (o && o->gameObject().activeSelf())
            return {{"module", Obstaculo::NombreTipo(o->tipoTramo)}, {"design", o->gameObject().name}};
    return {{"module", "empty"}};
}

const char* Hand(bool derecho) { return derecho ? "right" : "left"; }

// What a death touched, as a cause: the shot's shooter by its template's name, else what the thing belongs to.
std::string_view CauseOf(platform::GameObject& touched) {
    // The first match wins, so the order ranks the answers: exact names of shots come first, then
    // mostly components on the object or its parents, then names of moving parts. An object named
    // "ProyectilMortero" gives "shell" even if a ControladorMortero sits above it, which would
    // otherwise give "mortar".
    if (touched.name == "DisparoTorreta") return "turret shot";
    if (touched.name == "DisparoMina") return "mine";
    if (touched.name == "ProyectilMortero") return "shell";
    if (touched.name == "DisparoGusano" || touched.GetComponentInParent<ControladorGusano>()) return "worm piece";
    if (touched.GetComponent<ControladorDisparoDron>()) return "drone shot";
    if (touched.GetComponentInParent<ControladorMina>()) return "mine";
    if (touched.GetComponentInParent<ControladorMortero>()) return "mortar";
    if (touched.GetComponentInParent<ControladorOjoAsesino>()) return "eye";
    if (touched.GetComponentInParent<ControladorLaser>()) return "laser";
    if (touched.GetComponentInParent<ControladorObstaculos2>()) return "sliding cube";
    if (touched.GetComponentInParent<ControladorObstaculos8>()) return "fan";
    if (touched.GetComponentInParent<ControladorObstaculos27Fixed>()) return "pendulum";
    if (touched.GetComponentInParent<ControladorObstaculos30>()) return "sphere";
    if (touched.GetComponentInParent<RotacionEnCadena>()) return "chain";
    // Starts at the touched object itself and climbs, so a child of "puertaDerecha" still gives
    // "door". The first object with an Obstaculo has its own name tested before the loop stops;
    // names above it have no say, and the result falls back to "obstacle".
    for (const platform::Transform* t = &touched.transform(); t; t = t->parent()) {
        const std::string& n = t->gameObject().name;
        if (n.starts_with("Martillo")) return "hammer";
        if (n == "puertaDerecha" || n == "puertaIzquierda") return "door";
        if (n.starts_with("CuboTrampa")) return "trap cube";
        if (t->gameObject().GetComponent<Obstaculo>()) break;
    }
    return "obstacle";
}

// The map's transparent comparator lets find take the string_view directly, so a std::string is
// built only when a key is first seen. Two calls with "drone" on an empty map leave 1 and then 2.
void Count(std::map<std::string, int, std::less<>>& counts, std::string_view key) {
    auto it = counts.find(key);
    if (it == counts.end())
        counts.emplace(std::string(key), 1);
    else
        ++it->second;
}

}  // namespace

std::string_view SessionEvents::KindOf(const Enemigo& enemy) {
    if (dynamic_cast<const ControladorDron*>(&enemy)) return "drone";
    if (dynamic_cast<const ControladorTorreta*>(&enemy)) return "turret";
    if (dynamic_cast<const ControladorMina*>(&enemy)) return "mine";
    if (dynamic_cast<const ControladorMortero*>(&enemy)) return "mortar";
    return "enemy";
}

// Keeps the log's address, and the handlers capture this object, so both must stay alive for as
// long as those events can fire. Log and origins are stored before anything is subscribed, because
// the handlers write with them. Records are hooked before the player is looked up, so they are
// counted even without one.
void SessionEvents::Attach(JsonLinesFile& log, std::int64_t frameOrigin, double timeOrigin) {
    log_ = &log;
    frameOrigin_ = frameOrigin;
    timeOrigin_ = timeOrigin;
    AttachRecords();
    PlayerVR* player = PlayerVR::instance;
    if (!player) return;
    player->eventoCambioEstado.Subscribe([this](PlayerVR::estadosDelJuego before, PlayerVR::estadosDelJuego after) {
        OnStateChange(before, after);
    });
    // Both hands' blasters, the one put away included: the menu can hand it over later.
    for (CrossbowShoot* arma : player->world().FindObjectsOfType<CrossbowShoot>(true)) {
        arma->eventoDisparo.Subscribe([this](bool derecho) { OnShot(derecho); });
        arma->eventoRecalentado.Subscribe([this](bool derecho) { OnOverheat(derecho); });
        arma->eventoImpacto.Subscribe([this](std::string_view tag, Enemigo* destroyed) { OnHit(tag, destroyed); });
        arma->eventoDiana.Subscribe([this](int points) {
            if (logging()) Write("target", {{"points", points}});
        });
        arma->eventoInterruptor.Subscribe([this](bool verde) {
            ++switches_;
            if (logging()) Write("switch", {{"green", verde}});
        });
    }
    player->gameObject().AddComponent<PlayerContactWatch>().events = this;
    if (Puntos* puntos = Puntos::instance) puntos->eventoResultado.Subscribe([this](int level, bool best) {
        OnRunResult(level, best);
    });
    // The handlers below only write lines and keep no count, so without an open log none is
    // subscribed. The test is made once: a log opened after this call would get no button, menu,
    // language or recycle lines.
    if (!logging()) return;
    for (BotonMenu* boton : player->world().FindObjectsOfType<BotonMenu>(true)) {
        platform::Ref<BotonMenu> ref(boton);
        boton->accionBoton.Subscribe([this, ref] {
            if (ref) Write("button", {{"name", ref->gameObject().name}});
        });
    }
    if (ControladorMenu* menu = ControladorMenu::instance) {
        menu->eventoNivelSeleccionado.Subscribe([this](int nivel) { Write("levelSelected", {{"level", nivel}}); });
        menu->eventoNivelBloqueado.Subscribe([this](int nivel) { Write("locked", {{"level", nivel}}); });
        menu->eventoDesbloqueo.Subscribe([this](int nivel) { Write("unlock", {{"level", nivel}}); });
    }
    // The manager outlives the scene: the player bounds the handler's life.
    LanguageManager::instance().eventoCambioIdioma.Subscribe(
        [this] { Write("language", {{"language", LanguageManager::instance().idiomaActual}}); }, player);
    if (ManagerTramos* ring = player->managerTramos)
        ring->eventoTramoReciclado.Subscribe([this](const Tramo* tramo) { OnRecycled(tramo); });
}

void SessionEvents::AttachRecords() {
    LogrosRecords* records = LogrosRecords::instance;
    if (!records) return;
    records->RecordSubido.Subscribe(
        [this](LogrosRecords* sender, int best, const std::string& table) {
            ++recordsPosted_;
            if (!logging()) return;
            const auto* service = dynamic_cast<const ServicioDeRecords*>(sender);
            const ServicioDeRecords::Envio* post = service ? &service->ultimoEnvio() : nullptr;
            // With a ServicioDeRecords as sender, "score" is the value of its last post and "best"
            // the one the event carries, so the two can differ. With another sender both show the
            // event's value and "queued" is false.
            Write("recordPosted", {{"table", table},
                                   {"score", post ? post->record : best},
                                   {"best", best},
                                   {"queued", post && post->enEspera}});
        },
        records);
    records->ResultadosObtenidos.Subscribe(
        [this](LogrosRecords* sender, const std::vector<LogrosRecords::Resultado>& results, bool combined,
               const std::string& table) {
            ++leaderboards_;
            if (!logging()) return;
            Write("leaderboard", {{"table", table},
                                  {"entries", results.size()},
                                  {"combined", combined},
                                  {"saved", sender && sender->ResultadosGuardados()}});
        },
        records);
}

nlohmann::json SessionEvents::RecordsJson() const {
    LogrosRecords* records = LogrosRecords::instance;
    auto* service = dynamic_cast<ServicioDeRecords*>(records);
    nlohmann::json j;
    // A records object that is not a ServicioDeRecords gives "other"; casting a null pointer
    // yields null, which leads to "off".
    j["service"] = service ? service->tipo() : records ? "other" : "off";
    j["name"] = records ? records->DameMiNombre() : std::string();
    j["posted"] = recordsPosted_;
    j["queued"] = service ? service->enviosEnEspera() : 0;
    j["leaderboards"] = leaderboards_;
    return j;
}

void SessionEvents::OnShot(bool derecho) {
    ++shots_;
    if (logging()) Write("shot", {{"hand", Hand(derecho)}});
}

void SessionEvents::OnOverheat(bool derecho) {
    ++overheats_;
    if (logging()) Write("overheat", {{"hand", Hand(derecho)}});
}

// A shot that destroys an enemy counts in both tallies: a drone adds 1 to hits_ and 1 to
// kills_["drone"], and "hit" is written before "kill". A null `destroyed` stops after the hit.
void SessionEvents::OnHit(std::string_view tag, Enemigo* destroyed) {
    ++hits_;
    if (logging()) Write("hit", {{"tag", tag}});
    if (!destroyed) return;
    const std::string_view kind = KindOf(*destroyed);
    Count(kills_, kind);
    if (logging()) Write("kill", {{"kind", kind}});
}

SessionEvents::Run SessionEvents::RunOf(int level) {
    Run run;
    const Puntos* p = Puntos::instance;
    if (!p) return run;
    run.level = level;
    run.score = p->puntosActuales;
    run.dronesDestruidos = p->dronesDestruidos;
    run.targetsDestridos = p->targetsDestridos;
    run.esferaBonusObtenidas = p->esferaBonusObtenidas;
    run.arcosBonusObtenidos = p->arcosBonusObtenidos;
    run.tramosCompletados = p->tramosCompletados;
    run.percentage = p->porcentajeDeCancion;
    const auto i = static_cast<std::size_t>(level - 1);
    // Levels count from 1 and the tables from 0, so level 3 reads index 2. For level 0 the index
    // has wrapped to a huge value, and the first test rejects it. Both tables must reach the
    // index; otherwise the bests stay 0.
    if (level >= 1 && i < p->puntosMaximosPorNivel.size() && i < p->porcentajesMaximosPorNivel.size()) {
        run.best = p->puntosMaximosPorNivel[i];
        run.bestPercentage = p->porcentajesMaximosPorNivel[i];
    }
    return run;
}

SessionEvents::Run SessionEvents::CurrentRun() { return RunOf(PlayerVR::instance ? PlayerVR::instance->nivelActual : 0); }

void SessionEvents::OnRunResult(int level, bool best) {
    lastRun_ = RunOf(level);
    if (best && logging()) Write("best", {{"level", level}, {"score", lastRun_.score}, {"percentage", lastRun_.percentage}});
}

bool SessionEvents::logging() const { return log_ && log_->isOpen(); }

// Frame and time are relative to the origins: with frameOrigin_ at 100, an event in frame 130 is
// written as 30. The ordered type keeps frame, t and type in front of the fields; a field with one
// of those names would overwrite it.
void SessionEvents::Write(std::string_view type, const nlohmann::ordered_json& fields) {
    if (!logging()) return;
    nlohmann::ordered_json line;
    line["frame"] = platform::Time::frameCount() - frameOrigin_;
    line["t"] = platform::Time::unscaledTimeAsDouble() - timeOrigin_;
    line["type"] = type;
    for (const auto& [key, value] : fields.items()) line[key] = value;
    log_->Write(line.dump());
}

void SessionEvents::OnStateChange(int before, int after) {
    PlayerVR* player = PlayerVR::instance;
    if (logging()) Write("state", {{"from", GameSession::StateName(before)}, {"to", GameSession::StateName(after)}});
    // Going from play to dead only sets the flag; EndFrame does the counting. cause_ is emptied so
    // that no field of an earlier death survives. A countdown at or below 0 fixes the cause at
    // once, and OnPlayerContact then leaves it alone.
    if (after == PlayerVR::muerto && before == PlayerVR::jugando) {
        runEnded_ = true;
        cause_ = nlohmann::ordered_json::object();
        if (player && player->segundosParaCheckPoint <= 0) cause_["cause"] = "countdown";
    }
    // The flag still being set means EndFrame has not run since the death state, so this is a quit
    // and deaths_ stays unchanged. Had a frame ended in between, the death would already be
    // counted and no "quit" written.
    if (after == PlayerVR::enMenu && runEnded_) {
        runEnded_ = false;
        Write("quit");
    }
    if (after == PlayerVR::jugando && before == PlayerVR::enMenu && logging())
        Write("levelStarted", {{"level", player ? player->nivelActual : 0}});
    if (after == PlayerVR::finDeNivel) {
        ++completions_;
        if (logging()) Write("completion", {{"level", player ? player->nivelActual : 0}});
    }
}

void SessionEvents::OnRecycled(const Tramo* tramo) {
    PlayerVR* player = PlayerVR::instance;
    ManagerTramos* ring = player ? player->managerTramos.get() : nullptr;
    nlohmann::ordered_json fields{{"step", ring ? ring->pasosDeReciclaje : 0}};
    const auto module = Module(tramo);
    for (const auto& [key, value] : module.items()) fields[key] = value;
    if (tramo) fields["z"] = tramo->transform().position().z;
    Write("recycle", fields);
}

void SessionEvents::OnPlayerContact(platform::Collider& other) {
    platform::GameObject& touched = other.gameObject();
    // Heard right after PlayerVR's own handler of the same contact: the first one after a death is its cause.
    if (runEnded_ && !cause_.contains("cause")) {
        cause_["cause"] = CauseOf(touched);
        cause_["with"] = touched.name;
        if (const PlayerVR* player = PlayerVR::instance) {
            const auto p = player->transform().position();
            const auto q = touched.transform().position();
            cause_["at"] = {p.x, p.y, p.z};
            cause_["withAt"] = {q.x, q.y, q.z};
        }
        cause_["tag"] = touched.tag;
        if (const Obstaculo* module = touched.GetComponentInParent<Obstaculo>()) {
            cause_["module"] = Obstaculo::NombreTipo(module->tipoTramo);
            cause_["design"] = module->gameObject().name;
        }
    }
    // Looks at the touched object alone, not its parents, and outside the death block, so an arch
    // is noted whether or not a run has ended. Several arch contacts in one frame merge into one
    // line.
    if (touched.GetComponent<alargarContadorTiempo>()) archPassed_ = true;
}

namespace {
// Whether a door of kind T (whose target state is `objetivo`) last saw its leaves reach the open state.
template <class T, bool T::*objetivo>
bool Abierta(const platform::Component& c) {
    // The cast is unchecked, so the component must really be a T. VigilarPuertas keeps this true
    // by storing each door with the instantiation for its own type.
    const T& puerta = static_cast<const T&>(c);
    return puerta.ultimoEstadoValidado && puerta.*objetivo;
}
}  // namespace

void SessionEvents::VigilarPuertas() {
    PlayerVR* player = PlayerVR::instance;
    // Outside play nothing is read and the remembered states stay as they are, so a door open both
    // before and after a pause is not counted again.
    if (!player || player->estadoActual != PlayerVR::jugando) return;
    // The ring's copies exist once play has begun; looked up once, so later frames allocate nothing.
    if (!puertasBuscadas_) {
        puertasBuscadas_ = true;
        // The type_identity argument carries no data; it only lets the lambda deduce T. Inactive
        // doors are collected too, and each starts as closed, so one already open at the first
        // look counts as an opening.
        auto reunir = [this, player](auto tipo, const char* kind, bool (*abierta)(const platform::Component&)) {
            using T = typename decltype(tipo)::type;
            for (T* puerta : player->world().template FindObjectsOfType<T>(true))
                puertas_.push_back({platform::Ref<platform::Component>(puerta), kind, abierta, false});
        };
        reunir(std::type_identity<sorteraPulsadorQueMeAbre>{}, "switch",
               &Abierta<sorteraPulsadorQueMeAbre, &sorteraPulsadorQueMeAbre::puertaAbierta>);
        reunir(std::type_identity<pulsadorAbreLaPuerta>{}, "pad",
               &Abierta<pulsadorAbreLaPuerta, &pulsadorAbreLaPuerta::objetivoConsiguido>);
        reunir(std::type_identity<abrirPuertaSiMeAcerco>{}, "proximity",
               &Abierta<abrirPuertaSiMeAcerco, &abrirPuertaSiMeAcerco::puertaAbierta>);
        for (lanzarCubosTrampa* trampa : player->world().FindObjectsOfType<lanzarCubosTrampa>(true))
            trampas_.push_back({trampa->cubo1, false});
    }
    for (Puerta& p : puertas_) {
        platform::Component* c = p.puerta.get();
        const bool abierta = c && p.abiertaSegun(*c);
        // Counts the change, not the state: readings of closed, open, open, closed, open give two
        // openings. A null reference reads as closed.
        if (abierta && !p.abierta) {
            Count(doors_, p.kind);
            if (logging()) Write("door", {{"kind", p.kind}});
        }
        p.abierta = abierta;
    }
    // A trap's cubes come out when it is stepped on, and go back in at its refresh.
    for (Trampa& t : trampas_) {
        const bool fuera = t.cubo && t.cubo->activeSelf();
        if (fuera && !t.fuera) {
            ++traps_;
            if (logging()) Write("trap");
        }
        t.fuera = fuera;
    }
}

void SessionEvents::EndFrame() {
    VigilarPuertas();
    // Stepping onto an arrow: its value turns from none to some. The line is built only for the log, and a kind's
    // count allocates only the first time.
    if (const PlayerVR* player = PlayerVR::instance) {
        const float lateral = player->pisandoFlechasLaterales, velocidad = player->pisandoFlechasVelocidad;
        auto flecha = [this](const char* kind) {
            Count(arrows_, kind);
            if (logging()) Write("arrow", {{"kind", kind}});
        };
        // Only a change from exactly 0 counts, and the sign picks the kind: 0, 1, 1 gives "right"
        // once. The two axes are tested separately, so one frame can give two arrows.
        if (lateral != 0 && lateral_ == 0) flecha(lateral > 0 ? "right" : "left");
        if (velocidad != 0 && velocidad_ == 0) flecha(velocidad > 0 ? "forward" : "back");
        lateral_ = lateral;
        velocidad_ = velocidad;
    }
    if (runEnded_) {
        // The flag lasts from the state change to this point, which is the window in which a
        // contact can name the cause or a return to the menu can cancel the death.
        runEnded_ = false;
        ++deaths_;
        // A death with no contact and no countdown (a direct call) still counts.
        Count(deathsBy_, cause_.contains("cause") ? cause_["cause"].get<std::string>() : std::string("unknown"));
        Write("death", cause_);
    }
    if (archPassed_) {
        archPassed_ = false;
        PlayerVR* player = PlayerVR::instance;
        // Built only for the log: a frame of play allocates nothing without one.
        if (logging()) Write("checkpoint", {{"countdown", player ? player->segundosParaCheckPoint : 0.0f}});
    }
}

}  // namespace game
