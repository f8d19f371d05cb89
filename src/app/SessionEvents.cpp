#include "app/SessionEvents.h"

#include "app/GameSession.h"
#include "app/JsonLinesFile.h"
#include "app/PlayerContactWatch.h"
#include "flow/PlayerVR.h"
#include "mechanisms/alargarContadorTiempo.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "track/ManagerTramos.h"
#include "track/Obstaculo.h"
#include "track/Tramo.h"

namespace game {

namespace {

// The module a refilled segment shows: a kind name, "checkpoint" for the arch, "empty" for none.
nlohmann::ordered_json Module(const Tramo* tramo) {
    if (!tramo) return {{"module", "empty"}};
    if (tramo->obstaculoCheckPoint && tramo->obstaculoCheckPoint->activeSelf()) return {{"module", "checkpoint"}};
    for (const auto& o : tramo->obstaculos)
        if (o && o->gameObject().activeSelf())
            return {{"module", Obstaculo::NombreTipo(o->tipoTramo)}, {"design", o->gameObject().name}};
    return {{"module", "empty"}};
}

}  // namespace

void SessionEvents::Attach(JsonLinesFile& log) {
    log_ = &log;
    PlayerVR* player = PlayerVR::instance;
    if (!player) return;
    player->eventoCambioEstado.Subscribe([this](PlayerVR::estadosDelJuego before, PlayerVR::estadosDelJuego after) {
        OnStateChange(before, after);
    });
    if (!logging()) return;
    if (ManagerTramos* ring = player->managerTramos)
        ring->eventoTramoReciclado.Subscribe([this](const Tramo* tramo) { OnRecycled(tramo); });
    player->gameObject().AddComponent<PlayerContactWatch>().events = this;
}

bool SessionEvents::logging() const { return log_ && log_->isOpen(); }

void SessionEvents::Write(std::string_view type, const nlohmann::ordered_json& fields) {
    if (!logging()) return;
    nlohmann::ordered_json line;
    line["frame"] = platform::Time::frameCount();
    line["t"] = platform::Time::unscaledTimeAsDouble();
    line["type"] = type;
    for (const auto& [key, value] : fields.items()) line[key] = value;
    log_->Write(line.dump());
}

void SessionEvents::OnStateChange(int before, int after) {
    PlayerVR* player = PlayerVR::instance;
    if (logging()) Write("state", {{"from", GameSession::StateName(before)}, {"to", GameSession::StateName(after)}});
    if (after == PlayerVR::muerto && before == PlayerVR::jugando) {
        runEnded_ = true;
        cause_ = nlohmann::ordered_json::object();
        if (logging() && player && player->segundosParaCheckPoint <= 0) cause_["cause"] = "countdown";
    }
    if (after == PlayerVR::enMenu && runEnded_) {
        runEnded_ = false;
        Write("quit");
    }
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
    Write("recycle", fields);
}

void SessionEvents::OnPlayerContact(platform::Collider& other) {
    platform::GameObject& touched = other.gameObject();
    // Heard right after PlayerVR's own handler of the same contact: the first one after a death is its cause.
    if (runEnded_ && !cause_.contains("cause")) {
        cause_["cause"] = "contact";
        cause_["with"] = touched.name;
        cause_["tag"] = touched.tag;
        if (const Obstaculo* module = touched.GetComponentInParent<Obstaculo>())
            cause_["module"] = Obstaculo::NombreTipo(module->tipoTramo);
    }
    if (touched.GetComponent<alargarContadorTiempo>()) archPassed_ = true;
}

void SessionEvents::EndFrame() {
    if (runEnded_) {
        runEnded_ = false;
        ++deaths_;
        Write("death", cause_);
    }
    if (archPassed_) {
        archPassed_ = false;
        PlayerVR* player = PlayerVR::instance;
        Write("refill", {{"countdown", player ? player->segundosParaCheckPoint : 0.0f}});
    }
}

}  // namespace game
