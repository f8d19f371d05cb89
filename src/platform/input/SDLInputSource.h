#pragma once
#include "platform/core/WorldSystem.h"

namespace platform {

// Desktop input: drains SDL's event queue each frame into Input. Keys pass through by name; WASD and the arrows
// drive "Horizontal"/"Vertical"; left Ctrl or the left mouse button pulls the right trigger; a gamepad drives the
// sticks, triggers and the trackpad click. Left Ctrl reads as held while any of the three fire controls is, since
// without a headset the blaster fires on that key. Closing the window sets quitRequested().
class SDLInputSource final : public WorldSystem {
public:
    explicit SDLInputSource(World& world);
    ~SDLInputSource() override;
    void OnInput(World& world) override;
    bool quitRequested() const { return quit_; }
    // Window size changes, in pixels, since the last call.
    bool TakeResize(int& width, int& height);

private:
    void UpdateAxes();
    void OpenGamepads();
    void* gamepad_ = nullptr;  // SDL_GameController*
    bool quit_ = false;
    bool padReturn_ = false;
    bool ctrlHeld_ = false;  // the physical left Ctrl key
    bool fireKey_ = false;   // what Key::LeftControl was last set to
    static constexpr int kAxisCount = 8;
    float lastAxes_[kAxisCount] = {};
    bool lastClick_ = false;
    bool resized_ = false;
    int width_ = 0, height_ = 0;
};

}  // namespace platform
