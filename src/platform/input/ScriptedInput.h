#pragma once
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Types.h"
#include "platform/input/Key.h"

namespace platform {

// Headless input source: lines `<seconds> key|axis|button <name> <value>` (# comments), replayed into Input, and
// `<seconds> aim <x> <y> <z>` (or `aim off`): a world point the front end turns the aim towards until the next one.
class ScriptedInput {
public:
    enum class Kind { Key, Axis, Button, Aim };
    struct Change {
        double seconds = 0.0;  // since the start of the run
        Kind kind = Kind::Key;
        Key key = Key::Count;  // keys only
        std::string name;
        float value = 0.0f;    // keys and buttons: nonzero is held; aims: nonzero is on
        Vector3 point{0};      // aims only
    };

    // nullopt with `error` = "<source>:<line>: <what is wrong>", quoting at most 80 characters of the line with
    // control bytes escaped; a name may hold spaces ("Mouse X").
    static std::optional<ScriptedInput> Parse(std::string_view text, std::string& error,
                                              std::string_view source = "input");
    // Only a regular file of at most kMaxFileBytes; a FIFO or device is refused without waiting on it.
    static std::optional<ScriptedInput> LoadFile(const std::filesystem::path& path, std::string& error);
    static constexpr std::size_t kMaxFileBytes = 4 << 20;

    // Goes after changes of the same time; false (and logged) for an unknown name or a time that is not >= 0.
    bool Add(double seconds, Kind kind, std::string_view name, float value);

    // An aim at `point` from `seconds` on (or none, when `point` is empty); false for a time that is not >= 0.
    bool AddAim(double seconds, std::optional<Vector3> point);

    // Writes into Input every change due by `realSeconds` and not yet written; call after Input::BeginFrame.
    void Apply(double realSeconds);
    // Every change has been written.
    bool finished() const { return next_ == changes_.size(); }
    std::span<const Change> changes() const { return changes_; }
    // The point the latest applied aim line turns towards; empty before any, or after `aim off`.
    const std::optional<Vector3>& aim() const { return aim_; }

private:
    // Empty when the change is acceptable, else what is wrong with it.
    static std::string Check(double seconds, Kind kind, std::string_view name, float value);
    void Insert(Change change);

    std::vector<Change> changes_;
    std::size_t next_ = 0;  // changes_[0, next_) have been applied
    std::optional<Vector3> aim_;
};

}  // namespace platform
