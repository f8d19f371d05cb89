#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace testxr {

// JSON lines, flushed per line so a crashed app still leaves what happened before.
class Record {
public:
    Record() = default;
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;
    ~Record();
    // The first open of a path in this process starts the file afresh; later ones append.
    void Open(const std::string& path);
    void Write(const nlohmann::ordered_json& line);

private:
    std::FILE* file_ = nullptr;
};

// Rows top first, 4 bytes per pixel.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba, std::string& error);

}  // namespace testxr
