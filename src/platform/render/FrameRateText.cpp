/*
 * Averages frames over at least half a second of unscaled time, then updates the TextMesh if
 * present.
 */
#include "platform/render/FrameRateText.h"

#include <cstdio>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/TextMesh.h"

namespace platform {

void FrameRateText::Update() {
    elapsed_ += Time::unscaledDeltaTime();
    ++frames_;
    if (elapsed_ < 0.5f) return;
    // Adding 0.5 rounds to nearest: 30 frames in 0.52 s show 58.
    std::snprintf(text_, sizeof text_, "%d FPS", static_cast<int>(static_cast<float>(frames_) / elapsed_ + 0.5f));
    if (auto* t = gameObject().GetComponent<TextMesh>()) t->text = text_;
    elapsed_ = 0;
    frames_ = 0;
}

}  // namespace platform
