#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// Whole-file reads shared by the preferences, the resources and the input scripts.
class FileText {
public:
    // The file's bytes, or nullopt with errno saying why it could not be opened or read.
    static std::optional<std::string> Read(const std::filesystem::path& file);
};

}  // namespace platform
