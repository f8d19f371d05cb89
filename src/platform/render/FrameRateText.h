#pragma once
#include "platform/core/Component.h"

namespace platform {

// Shows the real frame rate on the TextMesh of its object, refreshed twice a second.
class FrameRateText final : public ComponentOf<FrameRateText> {
public:
    void Update() override;

private:
    float elapsed_ = 0;
    int frames_ = 0;
    char text_[16] = {};
};

}  // namespace platform
