#pragma once
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class Collider;
}

namespace game {

class Enemigo;
class JsonLinesFile;
class Tramo;

// What a player would notice during a session, as the game announces it: state changes, deaths and their cause,
// quits, completions, recycled segments and the module each received, countdown refills at time arches (type
// "checkpoint"), blaster shots, overheats, hits by tag, enemies destroyed by kind, bonus targets broken and floor
// arrows stepped on, records posted and leaderboards received. Keeps the counts of the
// summary and writes one line per event to the events log when there is one.
class SessionEvents {
public:
    // Subscribes to the scene's player, its blasters and contacts (and, when `log` is open, its segment ring); with
    // `log` closed only the counts are kept. A line's frame and time count from `frameOrigin` and `timeOrigin` (real
    // seconds): the game's clock, which starts with the main scene.
    void Attach(JsonLinesFile& log, std::int64_t frameOrigin, double timeOrigin);
    // Settles what the frame left open (a death and its cause, a refill); call after every frame.
    void EndFrame();
    // One line of the log: {"frame", "t" (real seconds), "type", then `fields`}.
    void Write(std::string_view type, const nlohmann::ordered_json& fields = nlohmann::ordered_json::object());

    // A trigger contact of the player's volume, heard after PlayerVR's own.
    void OnPlayerContact(platform::Collider& other);

    int deaths() const { return deaths_; }
    int completions() const { return completions_; }
    int shots() const { return shots_; }
    int overheats() const { return overheats_; }
    int hits() const { return hits_; }
    // By kind ("drone", "turret", "mine", "mortar") and by cause ("obstacle", "countdown", "drone shot",
    // "turret shot", "mine", "mortar", "shell", "worm piece", "eye", "laser").
    const std::map<std::string, int, std::less<>>& kills() const { return kills_; }
    const std::map<std::string, int, std::less<>>& deathsBy() const { return deathsBy_; }
    // Arrows stepped onto by kind ("right", "left", "forward", "back"), doors opened by kind, switches shot.
    const std::map<std::string, int, std::less<>>& arrows() const { return arrows_; }
    const std::map<std::string, int, std::less<>>& doors() const { return doors_; }
    int switches() const { return switches_; }
    // Trap pads stepped on: their cubes thrown.
    int traps() const { return traps_; }

    // The score and counters of a run as it ended, with the level's bests after it.
    struct Run {
        int level = 0;
        int score = 0;
        int dronesDestruidos = 0, targetsDestridos = 0, esferaBonusObtenidas = 0;
        float arcosBonusObtenidos = 0, tramosCompletados = 0;
        int percentage = 0;
        int best = 0, bestPercentage = 0;
    };
    // The last run that ended; level 0 before any.
    const Run& lastRun() const { return lastRun_; }
    // The run in play now, read from the score.
    static Run CurrentRun();
    // The score's counters now, with the bests of `level`.
    static Run RunOf(int level);

    // The records service as the summary shows it: {service: "local"|"server"|"off", name, posted (answers to
    // posts), queued (posts waiting to be sent), leaderboards (leaderboards answered)}.
    nlohmann::json RecordsJson() const;

    // The kind name of an enemy for the log, "enemy" for one without a name here.
    static std::string_view KindOf(const Enemigo& enemy);

private:
    std::int64_t frameOrigin_ = 0;
    double timeOrigin_ = 0;
    bool logging() const;
    void OnStateChange(int before, int after);
    void OnRecycled(const Tramo* tramo);
    void OnShot(bool derecho);
    void OnOverheat(bool derecho);
    void OnHit(std::string_view tag, Enemigo* destroyed);
    void OnRunResult(int level, bool best);
    void AttachRecords();

    JsonLinesFile* log_ = nullptr;
    int deaths_ = 0;
    int completions_ = 0;
    int shots_ = 0, overheats_ = 0, hits_ = 0;
    std::map<std::string, int, std::less<>> kills_, deathsBy_, arrows_, doors_;
    int switches_ = 0, traps_ = 0;
    // Every door of the ring with the state its leaves last reached, found once play has begun.
    struct Puerta {
        platform::Ref<platform::Component> puerta;
        const char* kind;
        bool (*abiertaSegun)(const platform::Component&);  // reads the door's own kind
        bool abierta;
    };
    std::vector<Puerta> puertas_;
    // Every trap pad with whether its first cube was out at the last frame.
    struct Trampa {
        platform::Ref<platform::GameObject> cubo;
        bool fuera;
    };
    std::vector<Trampa> trampas_;
    bool puertasBuscadas_ = false;
    void VigilarPuertas();
    // A run ended this frame the way a death does: a death unless the menu returns within the same frame (a quit
    // from pause passes through the same states).
    bool runEnded_ = false;
    nlohmann::ordered_json cause_;  // of that death, when logging and known
    bool archPassed_ = false;       // the refill is written once the frame is over and the countdown set
    float lateral_ = 0, velocidad_ = 0;  // the player's arrow values at the end of the last frame
    Run lastRun_;
    int recordsPosted_ = 0, leaderboards_ = 0;
};

}  // namespace game
