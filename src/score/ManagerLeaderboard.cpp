#include "score/ManagerLeaderboard.h"

#include "platform/core/GameObject.h"
#include "score/TablaLeaderboard.h"

namespace game {

void ManagerLeaderboard::PonerTablaCargando() {
    TablaLeaderboard* tabla = leaderboardMenu.get();
    if (!tabla) return;
    if (tabla->tablas) tabla->tablas->SetActive(false);
    if (tabla->loading) tabla->loading->SetActive(true);
}

}  // namespace game
