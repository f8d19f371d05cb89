#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// Whole-file reads shared by the preferences, the resources and the input scripts.
class FileText {
public:
    // The file's bytes, or nullopt with errno saying why it could not be opened or read.
    static std::optional<std::string> Read(const std::filesystem::path& file);

    struct RegularRead {
        enum class Outcome { Read, Missing, NotRegular, TooLarge, Failed };
        Outcome outcome = Outcome::Failed;
        std::string text;    // Read only
        int error = 0;       // errno, Failed only
        std::string kind;    // what the path is instead ("a folder", "a device", ...), NotRegular only
        std::uint64_t device = 0, inode = 0;  // of the opened file, when it was opened
    };
    // Reads `file` only when it is a regular file of at most `maxBytes`. Never blocks on a FIFO or device: the type
    // is taken from the opened descriptor. Missing also covers a parent that is not a folder.
    static RegularRead ReadRegular(const std::filesystem::path& file, std::size_t maxBytes);

    // "a folder", "a device", "a FIFO", "a socket", "a symbolic link" or "not a regular file" for a st_mode.
    static std::string KindOfMode(unsigned mode);
};

}  // namespace platform
