#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace game {

// Build flags read by many components: diagnostic logging and the standalone-headset switch.
class Debugs final : public platform::ComponentOf<Debugs> {
public:
    static inline platform::Ref<Debugs> instance;

    bool logs = false;
    // True from construction until this component's first frame, then false for every reader.
    bool isQuest = true;

    void Awake() override;
    void Start() override;

    // True when the singleton exists and diagnostic lines are wanted.
    static bool Logging() { return instance && instance->logs; }
};

}  // namespace game
