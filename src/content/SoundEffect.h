#pragma once

namespace game {

// The game's sound kinds; 0 to 6 are numbered as ManagerSonidos::tiposSonido numbers them, the rest are played by
// their objects' own sources.
enum class SoundEffect : int {
    Explosion = 0,
    Points = 1,  // "puntos": a bright short chime
    Death = 2,
    DroneShot = 3,
    LevelCompleted = 4,  // a jingle
    ShieldHit = 5,
    ObstacleHit = 6,
    BlasterShot = 7,  // the player's shot: a short bright zap
    Overheat = 8,     // a blaster overheating: a hiss with a falling whine
    MenuClick = 9,    // a menu button answering: a short tick
    Unlock = 10,      // a level unlocking: a clank and a rising chime
};

inline constexpr int kSoundEffectCount = 11;

}  // namespace game
