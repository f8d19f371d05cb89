#pragma once
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include <stdlib.h>

namespace records::testing {

// A fresh private folder, removed with everything in it at the end. By default on memory-backed /dev/shm where it
// exists, where the stores' synchronous writes cost little; `inMemory` false keeps it on the temporary folder's disk.
class TempFolder {
public:
    explicit TempFolder(bool inMemory = true) {
        const std::filesystem::path base = inMemory && std::filesystem::is_directory("/dev/shm")
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / "vrrunner-records-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder in " + base.string());
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    std::string File(const std::string& name) const { return *this / name; }

private:
    std::filesystem::path path_;
};

}  // namespace records::testing
