#pragma once
#include <filesystem>
#include <string>

#include "platform/store/TempDir.h"

namespace records::testing {

// The records tests' temporary folder: by default on memory-backed /dev/shm where it exists, where the stores'
// synchronous writes cost little; `inMemory` false keeps it on the temporary folder's disk. Names come back as
// strings, as the stores take them.
class TempFolder : public platform::test::TempDir {
public:
    explicit TempFolder(bool inMemory = true) : TempDir(Base(inMemory)) {}

    const std::filesystem::path& Path() const { return path(); }
    std::string operator/(const std::string& name) const { return (path() / name).string(); }
    std::string File(const std::string& name) const { return *this / name; }

private:
    static std::filesystem::path Base(bool inMemory) {
        return inMemory && std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                     : std::filesystem::temp_directory_path();
    }
};

}  // namespace records::testing
