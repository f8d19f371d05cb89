#pragma once
#include "platform/core/Component.h"
#include "platform/core/Types.h"

namespace platform {

// A full-screen overlay drawn over everything with the given opacity.
class CanvasGroup final : public ComponentOf<CanvasGroup> {
public:
    float alpha = 1;  // 0 transparent .. 1 opaque
    Color color = Color::Black();
};

}  // namespace platform
