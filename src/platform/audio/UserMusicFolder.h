#pragma once
#include <filesystem>
#include <optional>

namespace platform {

// Where a player puts their own music: a file named level-NN (two digits, e.g. level-03.ogg) replaces the track
// of level NN. Names are matched without regard to case ("LEVEL-02.FLAC" counts); the extension is one of ogg,
// flac, wav, mp3.
class UserMusicFolder {
public:
    // $XDG_DATA_HOME/vrrunner/music, else $HOME/.local/share/vrrunner/music; empty when neither is set.
    static std::filesystem::path Default();
    // The file for `level` (1..99) in `folder`, the first by name when several match; none when the folder is
    // missing or holds no such file.
    static std::optional<std::filesystem::path> FindLevelTrack(const std::filesystem::path& folder, int level);
};

}  // namespace platform
