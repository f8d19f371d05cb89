/*
 * Plays timed input changes, read from text or added by code, into Input. Parse and LoadFile build
 * a list sorted by time, Add and AddAim insert into it, and Apply walks it with next_, the index
 * of the first change not yet applied. Keys, axes and buttons go to Input, while the aim point
 * stays in this object as aim_. Times and names are checked on the way in, so Apply plays the list
 * without error handling.
 */
#include "platform/input/ScriptedInput.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "platform/core/Printable.h"
#include "platform/input/Input.h"
#include "platform/store/FileText.h"

namespace platform {
namespace {

// Newline is left out because Parse splits on it; '\r' is in, so text with CRLF line ends parses
// the same.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Splits off the leading word of an already trimmed string.
std::string_view TakeWord(std::string_view& rest) {
    // From "1.5 key Return 1" this returns "1.5" and leaves "key Return 1"; an empty string gives
    // an empty word.
    std::size_t end = 0;
    while (end < rest.size() && !IsSpace(rest[end])) ++end;
    const auto word = rest.substr(0, end);
    rest = Trim(rest.substr(end));
    return word;
}

std::optional<ScriptedInput::Kind> KindFromName(std::string_view name) {
    if (name == "key") return ScriptedInput::Kind::Key;
    if (name == "axis") return ScriptedInput::Kind::Axis;
    if (name == "button") return ScriptedInput::Kind::Button;
    if (name == "aim") return ScriptedInput::Kind::Aim;
    return std::nullopt;
}

// Gives the shortest text that reads back as the same double, so 0.1 prints as 0.1 and not as a
// long fraction.
std::string Shortest(double x) {
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, x);
    return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

// A piece of the script as a message repeats it: quoted, control bytes escaped, long ones cut.
std::string Quoted(std::string_view text) { return "'" + Printable::Excerpt(text) + "'"; }

const char* KindName(ScriptedInput::Kind kind) {
    switch (kind) {
        case ScriptedInput::Kind::Key: return "key";
        case ScriptedInput::Kind::Axis: return "axis";
        case ScriptedInput::Kind::Aim: return "aim";
        default: return "button";
    }
}

}  // namespace

// Stops at the first bad line, puts the source, line number and reason into error, and drops what
// was read so far.
std::optional<ScriptedInput> ScriptedInput::Parse(std::string_view text, std::string& error, std::string_view source) {
    ScriptedInput script;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const auto newline = text.find('\n');
        auto line = text.substr(0, newline);
        // The last line may lack a newline. Without the npos test, npos + 1 would wrap to 0 and
        // the same text would be read forever.
        text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
        if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        line = Trim(line);
        if (line.empty()) continue;

        const auto fail = [&](const std::string& what) {
            error = std::string(source) + ":" + std::to_string(lineNumber) + ": " + what;
            return std::nullopt;
        };
        auto rest = line;
        const auto timeWord = TakeWord(rest);
        const auto kindWord = TakeWord(rest);
        // Aim has its own branch because it takes three numbers or "off", where the other kinds
        // take a name and one value.
        if (kindWord == "aim") {
            double seconds = 0.0;
            if (!NumberText::Parse(timeWord, seconds)) return fail("bad time " + Quoted(timeWord) + " (seconds)");
            // For an aim the value is a switch, 1 to set the point and 0 to clear it; Key::Count
            // stands for no key.
            Change change{seconds, Kind::Aim, Key::Count, "aim", 1.0f, Vector3(0)};
            if (rest == "off") {
                change.value = 0.0f;
            } else {
                auto coordinates = rest;
                for (int i = 0; i < 3; ++i) {
                    const auto word = TakeWord(coordinates);
                    float c = 0.0f;
                    if (word.empty() || !NumberText::Parse(word, c) || !std::isfinite(c))
                        return fail("expected '<seconds> aim <x> <y> <z>' or '<seconds> aim off', got " + Quoted(line));
                    change.point[i] = c;
                }
                if (!coordinates.empty())
                    return fail("expected '<seconds> aim <x> <y> <z>' or '<seconds> aim off', got " + Quoted(line));
            }
            if (!std::isfinite(seconds) || seconds < 0.0)
                return fail("time must be a number of seconds >= 0, got " + Shortest(seconds));
            script.changes_.push_back(std::move(change));
            continue;
        }
        // The value is split off at the last space because names may contain spaces: in "Mouse X
        // 0.5" that space is at index 7, rend() - lastSpace is 8, and the cut gives "0.5" and
        // "Mouse X".
        const auto lastSpace = std::find_if(rest.rbegin(), rest.rend(), IsSpace);
        if (rest.empty() || lastSpace == rest.rend())
            return fail("expected '<seconds> key|axis|button <name> <value>' or '<seconds> aim <x> <y> <z>', got " +
                        Quoted(line));
        const auto valueWord = rest.substr(static_cast<std::size_t>(rest.rend() - lastSpace));
        const auto name = Trim(rest.substr(0, static_cast<std::size_t>(rest.rend() - lastSpace)));

        double seconds = 0.0;
        if (!NumberText::Parse(timeWord, seconds)) return fail("bad time " + Quoted(timeWord) + " (seconds)");
        const auto kind = KindFromName(kindWord);
        if (!kind) return fail("unknown kind " + Quoted(kindWord) + " (expected key, axis, button or aim)");
        float value = 0.0f;
        if (!NumberText::Parse(valueWord, value))
            return fail("bad value " + Quoted(valueWord) + " for " + KindName(*kind) + " " + Quoted(name));
        if (auto problem = Check(seconds, *kind, name, value); !problem.empty()) return fail(problem);

        script.changes_.push_back({seconds, *kind, KeyFromName(name).value_or(Key::Count), std::string(name), value});
    }
    // Stable, so changes with the same time keep their order in the text: a press and a release at
    // one time stay a press, then a release.
    std::stable_sort(script.changes_.begin(), script.changes_.end(),
                     [](const Change& a, const Change& b) { return a.seconds < b.seconds; });
    error.clear();
    return script;
}

std::optional<ScriptedInput> ScriptedInput::LoadFile(const std::filesystem::path& path, std::string& error) {
    using Outcome = FileText::RegularRead::Outcome;
    const auto read = FileText::ReadRegular(path, kMaxFileBytes);
    const auto fail = [&](const std::string& why) {
        error = "cannot read input file '" + path.string() + "': " + why;
        return std::nullopt;
    };
    switch (read.outcome) {
        case Outcome::Read: return Parse(read.text, error, path.string());
        case Outcome::Missing: return fail(std::strerror(ENOENT));
        case Outcome::NotRegular:
            return fail(read.kind.starts_with("a") ? "it is " + read.kind + ", not a regular file" : read.kind);
        case Outcome::TooLarge: return fail("larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB");
        case Outcome::Failed: break;
    }
    return fail(std::strerror(read.error));
}

bool ScriptedInput::Add(double seconds, Kind kind, std::string_view name, float value) {
    if (auto problem = Check(seconds, kind, name, value); !problem.empty()) {
        Log::Error("scripted input: ", problem);
        return false;
    }
    Insert({seconds, kind, KeyFromName(name).value_or(Key::Count), std::string(name), value});
    return true;
}

// Separate from Add because it carries a point, and because Check would refuse the name "aim",
// which Input does not know. Without a point it records a change that clears the aim.
bool ScriptedInput::AddAim(double seconds, std::optional<Vector3> point) {
    if (!std::isfinite(seconds) || seconds < 0.0) {
        Log::Error("scripted input: time must be a number of seconds >= 0, got ", Shortest(seconds));
        return false;
    }
    Insert({seconds, Kind::Aim, Key::Count, "aim", point ? 1.0f : 0.0f, point.value_or(Vector3(0))});
    return true;
}

void ScriptedInput::Apply(double realSeconds) {
    for (; next_ < changes_.size() && changes_[next_].seconds <= realSeconds; ++next_) {
        const auto& change = changes_[next_];
        switch (change.kind) {
            // Any nonzero value presses, so 0.5 and -1 both count as held.
            case Kind::Key: Input::SetKey(change.key, change.value != 0.0f); break;
            case Kind::Axis: Input::SetAxis(change.name, change.value); break;
            case Kind::Button: Input::SetButton(change.name, change.value != 0.0f); break;
            case Kind::Aim:
                if (change.value != 0.0f)
                    aim_ = change.point;
                else
                    aim_.reset();
                break;
        }
    }
}

// Returns an empty string when the change is acceptable, otherwise the reason. It asks IsKnownName
// so that a wrong name is not also reported by Input.
std::string ScriptedInput::Check(double seconds, Kind kind, std::string_view name, float value) {
    // Refusing NaN here also protects the sorting, since NaN compares false with every time and
    // would break the order.
    if (!std::isfinite(seconds) || seconds < 0.0)
        return "time must be a number of seconds >= 0, got " + Shortest(seconds);
    if (!std::isfinite(value))
        return std::string("value of ") + KindName(kind) + " " + Quoted(name) + " is not finite";
    const bool known = kind == Kind::Key ? KeyFromName(name).has_value() : Input::IsKnownName(name);
    if (!known) return std::string("unknown ") + KindName(kind) + " " + Quoted(name);
    return {};
}

void ScriptedInput::Insert(Change change) {
    // Never before next_: a change added late for a time already passed is applied on the next Apply.
    const auto at = std::upper_bound(changes_.begin() + static_cast<std::ptrdiff_t>(next_), changes_.end(),
                                     change.seconds, [](double t, const Change& c) { return t < c.seconds; });
    // upper_bound places the change after those with an equal time, so successive calls for one
    // time are played in call order.
    changes_.insert(at, std::move(change));
}

}  // namespace platform
