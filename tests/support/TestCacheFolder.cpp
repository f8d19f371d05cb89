#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// No test touches the player's cache folder: every test program, and every game it starts, keeps its music cache in
// the build tree.
[[maybe_unused]] const bool kTestCacheFolder = ::setenv("VRRUNNER_CACHE_DIR", VR_TEST_CACHE_DIR, 1) == 0;

// Nor the player's data folder (records files, own music): each test process, and every game it starts, has a
// temporary one of its own, so tests running side by side never share a file. Removed when the process ends.
struct TestDataFolder {
    std::filesystem::path folder;
    TestDataFolder() {
        std::error_code ec;
        const auto temp = std::filesystem::temp_directory_path(ec);
        folder = (ec ? std::filesystem::path("/tmp") : temp) / "vrrunner-tests" / ("data-" + std::to_string(::getpid()));
        // Left by an earlier process of the same number that did not end cleanly.
        std::filesystem::remove_all(folder, ec);
        ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
    }
    ~TestDataFolder() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};
[[maybe_unused]] const TestDataFolder kTestDataFolder;

}  // namespace
