#pragma once
#include <memory>

namespace platform {
class AudioSource;
class GameObject;
}  // namespace platform

namespace game {

class ManagerSonidos;
class MusicLibrary;
class PlayerVR;

// The scene's sounds: the one-shot template, the effect and voice clips, the menu loop and the level tracks.
class SoundContent {
public:
    // With `waitForMusic` the menu loop is ready before the first frame (deterministic headless runs); otherwise
    // it starts playing once the worker has synthesised it, so nothing holds up the start.
    static void Wire(ManagerSonidos& sonidos, PlayerVR& player, platform::AudioSource& music,
                     const std::shared_ptr<MusicLibrary>& library, bool waitForMusic);
};

}  // namespace game
