#pragma once
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/Key.h"

namespace platform {

// Headless input source: lines `<seconds> key|axis|button <name> <value>` (# comments), replayed into Input.
class ScriptedInput {
public:
    enum class Kind { Key, Axis, Button };
    struct Change {
        double seconds = 0.0;  // since the start of the run
        Kind kind = Kind::Key;
        Key key = Key::Count;  // keys only
        std::string name;
        float value = 0.0f;    // keys and buttons: nonzero is held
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

    // Writes into Input every change due by `realSeconds` and not yet written; call after Input::BeginFrame.
    void Apply(double realSeconds);
    // Every change has been written.
    bool finished() const { return next_ == changes_.size(); }
    std::span<const Change> changes() const { return changes_; }

private:
    // Empty when the change is acceptable, else what is wrong with it.
    static std::string Check(double seconds, Kind kind, std::string_view name, float value);
    void Insert(Change change);

    std::vector<Change> changes_;
    std::size_t next_ = 0;  // changes_[0, next_) have been applied
};

}  // namespace platform
