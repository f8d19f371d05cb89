#pragma once
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace game {

// A file of JSON lines (the trace, the events log), flushed line by line so that a crash keeps what came before.
class JsonLinesFile {
public:
    // Creates or truncates `file`; false with `error` saying why it cannot be written.
    bool Open(const std::filesystem::path& file, std::string& error);
    bool isOpen() const { return out_.is_open(); }
    // One line; the first failed write is reported once and closes the file.
    void Write(std::string_view line);

private:
    std::filesystem::path path_;
    std::ofstream out_;
};

}  // namespace game
