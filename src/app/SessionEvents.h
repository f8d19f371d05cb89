#pragma once
#include <nlohmann/json.hpp>
#include <string_view>

namespace platform {
class Collider;
}

namespace game {

class JsonLinesFile;
class Tramo;

// What a player would notice during a session, as the game announces it: state changes, deaths and their cause,
// quits, completions, recycled segments and the module each received, countdown refills at time arches. Keeps the
// counts of the summary and writes one line per event to the events log when there is one.
class SessionEvents {
public:
    // Subscribes to the scene's player (and, when `log` is open, its segment ring and contacts); with `log` closed
    // only the counts are kept.
    void Attach(JsonLinesFile& log);
    // Settles what the frame left open (a death and its cause, a refill); call after every frame.
    void EndFrame();
    // One line of the log: {"frame", "t" (real seconds), "type", then `fields`}.
    void Write(std::string_view type, const nlohmann::ordered_json& fields = nlohmann::ordered_json::object());

    // A trigger contact of the player's volume, heard after PlayerVR's own.
    void OnPlayerContact(platform::Collider& other);

    int deaths() const { return deaths_; }
    int completions() const { return completions_; }

private:
    bool logging() const;
    void OnStateChange(int before, int after);
    void OnRecycled(const Tramo* tramo);

    JsonLinesFile* log_ = nullptr;
    int deaths_ = 0;
    int completions_ = 0;
    // A run ended this frame the way a death does: a death unless the menu returns within the same frame (a quit
    // from pause passes through the same states).
    bool runEnded_ = false;
    nlohmann::ordered_json cause_;  // of that death, when logging and known
    bool archPassed_ = false;       // the refill is written once the frame is over and the countdown set
};

}  // namespace game
