/*
 * Loads text assets by relative name. LoadText checks the name, joins it to Root, appends the
 * extension and reads through FileText, turning any failure into a warning and an empty string.
 * The root is worked out anew for each load, so SetRoot affects the next one.
 */
#include "platform/store/Resources.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/store/FileText.h"

#ifndef VR_ASSETS_DIR
#define VR_ASSETS_DIR "assets"
#endif

namespace platform {
namespace {

std::filesystem::path& Override() {
    static std::filesystem::path root;
    return root;
}

// Judges the parts of the name only, without touching the disk: "a/../b" is refused although it
// would stay inside, while "a..b" passes.
bool StaysInside(const std::filesystem::path& name) {
    if (name.empty() || name.has_root_path()) return false;
    for (const auto& part : name)
        if (part == "..") return false;
    return true;
}

}  // namespace

std::string Resources::LoadText(std::string_view path) {
    const std::filesystem::path name(path);
    if (!StaysInside(name)) {
        Log::Warning("resource name refused: '", path, "' (must be a relative name inside the assets folder)");
        return {};
    }
    auto file = Root() / name;
    // Appended, not substituted, so a dot in the name survives: "v1.2" becomes "v1.2.txt".
    file += ".txt";
    auto read = FileText::Read(file);
    if (!read) {
        // Taken at once, before building the messages can change errno.
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR)
            Log::Warning("resource not found: '", path, "' (no file '", file.string(), "')");
        else
            Log::Warning("cannot read resource '", path, "' from '", file.string(), "': ", std::strerror(err));
        return {};
    }
    std::string text = std::move(*read);
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    return text;
}

void Resources::SetRoot(std::filesystem::path root) { Override() = std::move(root); }

std::filesystem::path Resources::Root() {
    if (!Override().empty()) return Override();
    if (const char* env = std::getenv("VRRUNNER_ASSETS"); env && *env) return env;
    return VR_ASSETS_DIR;
}

}  // namespace platform
