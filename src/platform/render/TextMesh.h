#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Types.h"

namespace platform {

// Text drawn in the world at its object's pose.
class TextMesh final : public ComponentOf<TextMesh> {
public:
    enum class Anchor { UpperLeft, UpperCenter, MiddleLeft, MiddleCenter, LowerCenter };
    std::string text;
    Color color = Color::White();
    float characterSize = 0.1f;  // world units per em
    Anchor anchor = Anchor::MiddleCenter;
};

}  // namespace platform
