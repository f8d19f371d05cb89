#pragma once

namespace game {

// The game's sound kinds, numbered as ManagerSonidos::tiposSonido numbers them.
enum class SoundEffect : int {
    Explosion = 0,
    Points = 1,  // "puntos": a bright short chime
    Death = 2,
    DroneShot = 3,
    LevelCompleted = 4,  // a jingle
    ShieldHit = 5,
    ObstacleHit = 6,
};

inline constexpr int kSoundEffectCount = 7;

}  // namespace game
