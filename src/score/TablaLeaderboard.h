#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

namespace game {

// The scene references of the menu's leaderboard: the rows of its two layouts (each row has the rank, name and
// score texts as children 0, 1 and 2; the parent of row 0 is its layout's container), the loading look, the table
// look and the marker of the player's own row.
class TablaLeaderboard final : public platform::ComponentOf<TablaLeaderboard> {
public:
    std::vector<platform::Ref<platform::Transform>> jugadores13primeros;
    std::vector<platform::Ref<platform::Transform>> jugadoresNo13primeros;
    platform::Ref<platform::GameObject> loading;
    platform::Ref<platform::GameObject> tablas;
    platform::Ref<platform::Transform> seleccion;
    // Under the table look: shown while the rows are a copy the service kept, not a fresh answer.
    platform::Ref<platform::GameObject> avisoResultadosGuardados;
    // Under the table look: shown instead of the rows when the build has no records service.
    platform::Ref<platform::GameObject> sinServicio;
};

}  // namespace game
