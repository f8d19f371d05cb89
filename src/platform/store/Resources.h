#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// Text files in the assets folder, named without extension: "Language/English" is <root>/Language/English.txt.
class Resources {
public:
    // Bytes without a UTF-8 BOM; "" and one warning if missing, or if the name is absolute or has a ".." part.
    static std::string LoadText(std::string_view path);
    // An empty path goes back to the default root.
    static void SetRoot(std::filesystem::path root);
    // SetRoot's path, else $VRRUNNER_ASSETS, else the source tree's assets folder.
    static std::filesystem::path Root();
};

}  // namespace platform
