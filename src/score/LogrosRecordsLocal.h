#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "score/ServicioDeRecords.h"

namespace game {

// The default records service: this player's leaderboards and achievements in a SQLite file in the data folder
// (records.sqlite). A file that cannot be opened is said once in the log; the service then still answers every
// request (empty leaderboards, the posted score as the best), so nothing waits for it.
class LogrosRecordsLocal final : public platform::ComponentOf<LogrosRecordsLocal, ServicioDeRecords> {
public:
    LogrosRecordsLocal() = default;
    LogrosRecordsLocal(const LogrosRecordsLocal& original) : ComponentOf(original) {}

    static constexpr const char* kArchivo = "records.sqlite";

    void Awake() override;
    const char* tipo() const override { return "local"; }

    void GuardarLogros() override;
    void InicializarLogros() override;
    void InicializarTablas(const std::vector<InfoTabla>& tablas) override;
    void ObtenerResultadosAlrededorMioConTop(const std::string& tabla, int resultadosQueQuiero) override;
    void SubirRecord(const std::string& tabla, int record) override;
    void MarcarLogroCompletado(const std::string& idLogro) override;

    // Achievements unlocked, as the file last answered.
    const std::vector<std::string>& logros() const { return logros_; }

private:
    struct Almacen;
    std::shared_ptr<Almacen> almacen_;  // touched by the worker only
    std::vector<std::string> logros_;
};

}  // namespace game
