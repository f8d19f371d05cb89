#pragma once

#include <set>
#include <string>
#include <vector>

namespace testxr {

struct InteractionProfile {
    std::string path;           // /interaction_profiles/vendor/name
    std::string localizedName;  // "Oculus Touch Controller"
    std::vector<std::string> userPaths;
    std::set<std::string> bindings;  // full leaf paths plus their identifier-only parents (".../input/trigger")
};

const InteractionProfile* FindProfile(const std::string& path);
bool IsTopLevelUserPath(const std::string& path);
// "/user/hand/left/input/trigger/value" -> "/user/hand/left"; "" when the path has no known top-level user path.
std::string UserPathOf(const std::string& binding);
// "Trigger Value", "Left Hand".
std::string LocalizedComponent(const std::string& binding);
std::string LocalizedUserPath(const std::string& userPath);

}  // namespace testxr
