/*
 * Writes text lines to a file, flushing each, and gives up after the first failure.
 */
#include "app/JsonLinesFile.h"

#include <cerrno>
#include <cstring>

#include "platform/core/Log.h"

namespace game {

bool JsonLinesFile::Open(const std::filesystem::path& file, std::string& error) {
    path_ = file;
    // Cleared so that an error left by an earlier call is not reported as the cause.
    errno = 0;
    out_.open(file, std::ios::out | std::ios::trunc | std::ios::binary);
    if (out_.is_open()) return true;
    error = errno ? std::strerror(errno) : "cannot be created";
    return false;
}

void JsonLinesFile::Write(std::string_view line) {
    if (!out_.is_open()) return;
    out_ << line << '\n';
    out_.flush();
    if (out_) return;
    platform::Log::Error("cannot write to '", path_.string(), "': ", errno ? std::strerror(errno) : "write failed",
                         "; it stops here");
    // Later calls now return at the first check.
    out_.close();
}

}  // namespace game
