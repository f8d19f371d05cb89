#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "score/LogrosRecords.h"

namespace game {

class TablaLeaderboard;

// The menu's leaderboard display: asks the records service for the player's level at the first frame, declares
// the other levels' tables once the first answer is shown, and fills the rows from every answer.
class ManagerLeaderboard final : public platform::ComponentOf<ManagerLeaderboard> {
public:
    platform::Ref<TablaLeaderboard> leaderboardMenu;
    // A first result has been shown.
    bool primeraTablaCargada = false;

    static constexpr int kFilas = 13;
    // Local y of the player's-row marker once placed on a row (its parent's y runs into the panel).
    static constexpr float kAlturaSeleccion = 0.0221f;

    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

    // Hides the table and shows the loading look. Without a records service no table is coming: the look that
    // says so stays.
    void PonerTablaCargando();

    void OnResultadosObtenidos(LogrosRecords* sender, const std::vector<LogrosRecords::Resultado>& resultados,
                               bool dosListas, const std::string& tabla);
    void OnRecordSubido(LogrosRecords* sender, int miScoreRecibido, const std::string& tabla);

private:
    platform::Sequence Arranque();
    void Suscribir(LogrosRecords& records);
    void MostrarSinServicio();
    void Desuscribir();

    bool arrancado_ = false;  // the start-up sequence has begun (never on a platform without leaderboard)
    bool arranqueTerminado_ = false;  // it has nothing left to do
    bool primeraPeticionHecha_ = false;
    platform::SequenceHandle arranque_;
    int nivelInicial_ = 1;  // the level of the first request
    // The service this display listens to; null until subscribed.
    platform::Ref<LogrosRecords> servicio_;
    std::uint64_t idResultados_ = 0, idRecord_ = 0;
};

}  // namespace game
