#pragma once

namespace platform {

// One key of an AnimationCurve. Tangents are slopes in value units per second; an infinite tangent holds the
// value of the key before it until the next key (a step).
struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

}  // namespace platform
