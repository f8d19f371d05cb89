#pragma once
#include <string>

#include "platform/core/Types.h"

namespace platform {
class GameObject;
}

namespace game {

// The template of an enemy's shot (a glowing bolt with a trail and a light, its burst and its hum), kept among the
// templates, with copies made ahead in the scene's pool. Its object's name tells whose shot it is.
class EnemyShotModel {
public:
    static constexpr int kCopiasPrevias = 24;

    static platform::GameObject& Build(const std::string& name, platform::Color color, float velocidad);
};

}  // namespace game
