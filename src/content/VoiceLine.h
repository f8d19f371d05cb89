#pragma once

namespace game {

// Announcer calls, sung by the formant voice.
enum class VoiceLine : int {
    CountdownWarning = 0,
    Cheer1,
    Cheer2,
    Cheer3,
    Cheer4,
    Cheer5,
    GameOver,
};

inline constexpr int kVoiceLineCount = 7;
inline constexpr int kCheerCount = 5;

// Cheer 0..kCheerCount-1.
inline constexpr VoiceLine Cheer(int index) {
    return static_cast<VoiceLine>(static_cast<int>(VoiceLine::Cheer1) + index);
}

}  // namespace game
