#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace game {

class TablaLeaderboard;

// The menu's leaderboard display. Stand-in: the loading look that the menu and the score ask for while a table is
// coming; the first-frame requests, the results and the post answers come with the records service.
class ManagerLeaderboard final : public platform::ComponentOf<ManagerLeaderboard> {
public:
    platform::Ref<TablaLeaderboard> leaderboardMenu;
    // A first result has been shown.
    bool primeraTablaCargada = false;

    // Hides the table and shows the loading look.
    void PonerTablaCargando();
};

}  // namespace game
