#pragma once
#include "platform/core/Component.h"
#include "platform/core/Types.h"

namespace game {

// Stand-in: a bonus target that breaks once, with its own sound; lacks the pop-out, the pieces and the restore.
class DisparadorTargets final : public platform::ComponentOf<DisparadorTargets> {
public:
    // Broken and not yet restored.
    bool estoyMuerto = false;

    // `direccionDisparo` is the unit vector of the shot's travel.
    void Explotar(const platform::Vector3& direccionDisparo);
};

}  // namespace game
