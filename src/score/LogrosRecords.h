#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace game {

// Front of a platform records service (leaderboards and achievements). Abstract: a platform subclass talks to
// the service; this build has none, so `instance` stays null and every caller skips its records work.
// Stand-in: only the achievement call the level end makes; the leaderboard operations and events come later.
class LogrosRecords : public platform::Component {
public:
    static inline platform::Ref<LogrosRecords> instance;

    void Awake() override { instance = this; }
    virtual void MarcarLogroCompletado(const std::string& idLogro) = 0;

protected:
    LogrosRecords() = default;
    LogrosRecords(const LogrosRecords&) = default;
};

}  // namespace game
