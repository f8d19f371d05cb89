#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace game {

// Front of a platform records service (leaderboards and achievements). Abstract: a platform subclass talks to
// the service; this build has none, so `instance` stays null and every caller skips its records work.
// Stand-in: only the calls the game makes at the end of a run and the menu's table requests; the other operations
// and the events come with the leaderboard display.
class LogrosRecords : public platform::Component {
public:
    static inline platform::Ref<LogrosRecords> instance;

    void Awake() override { instance = this; }
    virtual void MarcarLogroCompletado(const std::string& idLogro) = 0;
    // Posts `record` to the leaderboard `tabla`; the service answers later with the player's best there.
    virtual void SubirRecord(const std::string& tabla, int record) = 0;
    // Asks for the top of `tabla` with the entries around the player, `resultadosQueQuiero` of them.
    virtual void ObtenerResultadosAlrededorMioConTop(const std::string& tabla, int resultadosQueQuiero) = 0;

protected:
    LogrosRecords() = default;
    LogrosRecords(const LogrosRecords&) = default;
};

}  // namespace game
