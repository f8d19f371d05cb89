/*
 * Echoes each line to stderr and keeps the latest ones in a bounded queue, all under one mutex.
 * The level prefix is stored with the text, so Contains can also match on it.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <deque>
#include <mutex>

namespace platform {
namespace {
std::mutex gMutex;
// Built on first use, so a line logged during static initialisation finds a live queue.
std::deque<std::string>& Kept() {
    static std::deque<std::string> kept;
    return kept;
}
bool gEcho = true;
const char* Prefix(Log::Level level) {
    switch (level) {
        case Log::Level::Warning: return "warning: ";
        case Log::Level::Error: return "error: ";
        default: return "";
    }
}
}  // namespace

void Log::Write(Level level, std::string_view line) {
    std::lock_guard lock(gMutex);
    // The explicit length is needed because a string_view need not end in a null character.
    if (gEcho) std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(line.size()), line.data());
    auto& kept = Kept();
    kept.emplace_back(std::string(Prefix(level)) + std::string(line));
    // The 257th line pushes out the oldest.
    if (kept.size() > kKeptLines) kept.pop_front();
}

std::vector<std::string> Log::Recent() {
    std::lock_guard lock(gMutex);
    return {Kept().begin(), Kept().end()};
}

bool Log::Contains(std::string_view fragment) {
    std::lock_guard lock(gMutex);
    for (const auto& line : Kept())
        if (line.find(fragment) != std::string::npos) return true;
    return false;
}

void Log::Clear() {
    std::lock_guard lock(gMutex);
    Kept().clear();
}

void Log::SetEcho(bool echo) {
    std::lock_guard lock(gMutex);
    gEcho = echo;
}

}  // namespace platform
